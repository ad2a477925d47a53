#!/usr/bin/env python3
"""The game in a phone's browser: headless Chromium (390 x 844 CSS px, device pixel
ratio 3, touch) loads the page from scripts/web/serve.py on loopback, waits for the
logo, taps Play, draws level 1's hint path by touch, sees the good line, reloads and
finds the won level kept. One screenshot per step in --out; prints the first frame's
and the Play button's time after navigation, a drawing frame's time and the download.
    tests/web/play.py [--web build/web] [--generated build/test/generated] [--out DIR]"""
import gzip
import json
import os
import shutil
import statistics
import time

import common
from browser import BrowserError

FRAMES_TAKEN = "(() => { const t = window.__drawfixFrames; window.__drawfixFrames = null; return t; })()"


def gzip_size(folder, paths):
    """What the files fetched would weigh with gzip -9, whether or not they were sent so."""
    total = 0
    for path in paths:
        local = os.path.join(folder, path.lstrip("/") or "index.html")
        if os.path.isdir(local):
            local = os.path.join(local, "index.html")
        if os.path.isfile(local):
            with open(local, "rb") as f:
                total += len(gzip.compress(f.read(), 9))
    return total


def spread(name, values):
    """Median, 95th percentile and largest of a list of times."""
    if not values:
        return {}
    values = sorted(values)
    return {f"{name}_median": round(statistics.median(values), 1),
            f"{name}_p95": round(values[int(0.95 * (len(values) - 1))], 1), f"{name}_max": round(values[-1], 1)}


def main():
    args = common.options(__doc__.splitlines()[0]).parse_args()
    work = common.work_folder(args)
    folder = common.served_folder(args, work)
    shots = {name: os.path.join(args.out, f"web-{name}.png") for name in ("logo", "stroke", "win", "reload")}
    figures = {}
    with common.opened_page(args, work, folder) as (server, page, player):
        # A phone's browser is up before the page is opened: its first composite (the
        # GPU process starting) is not the page's to pay.
        page.screenshot()
        player.watch()
        page.navigate(server.url + args.page)
        figures["first_frame_s"] = round(player.wait_seen("first_frame"), 3)
        figures["play_shown_s"] = round(player.wait_seen("play_shown"), 3)
        page.screenshot(shots["logo"])
        # Everything the first start needed, as sent (compressed where the server could).
        time.sleep(0.5)
        figures["download_bytes"] = page.download_bytes()
        figures["download_gzip_bytes"] = gzip_size(folder, page.downloaded_paths())

        index, level = player.wait_level(player.tap_play())
        if level.get("level") != 0:
            raise BrowserError(f"a fresh profile started on level index {level.get('level')}, not the first level")
        page.wait_event("AllowDrawing", index)
        time.sleep(2)  # the picture slides in and the tutorial hand starts, as for a player
        player.measure_rect()
        points = player.stroke_points(level["key"])
        page.evaluate("window.__drawfixFrames = []")
        drawn_from = page.event_count()
        frames, moved_until = [], []

        def held():
            # The frames of the stroke itself: the screenshot while the finger is down stalls the page.
            frames.extend(page.evaluate(FRAMES_TAKEN))
            moved_until.append(page.evaluate("performance.timeOrigin + performance.now()"))
            page.screenshot(shots["stroke"])

        player.draw(points, before_up=held)
        verdict, _ = player.verdict(drawn_from)
        if verdict != "good":
            raise BrowserError(f"level 1's hint path drawn by touch was judged {verdict}")
        figures.update(spread("callback_ms", [f[1] for f in frames]))
        # The game's own frames while the finger moved: the trace numbers them.
        drawn = {}
        for at, event in page.events[drawn_from:]:
            if event.get("event") in ("OnPenChange", "OnSetPixel") and at <= moved_until[0]:
                drawn.setdefault(event["frame"], at)
        steps = sorted(drawn.items())
        figures["stroke_frames"] = len(steps)
        figures.update(spread("frame_ms", [(b[1] - a[1]) / (b[0] - a[0]) for a, b in zip(steps, steps[1:])]))
        time.sleep(1.5)  # the win screen comes up
        page.screenshot(shots["win"])
        # The taps started the sound, the game's mixer filled the buffers, a good line pulsed.
        sound = page.evaluate("window.__drawfixSound")
        figures.update(sound_peak=round(sound["peak"], 3), sound_blocks=sound["blocks"], vibrations=sound["vibrations"])
        if not args.fixture:
            if sound["state"] != "running" or sound["peak"] <= 0:
                raise BrowserError(f"the page played no sound after the taps and the stroke: {sound}")
            if page.evaluate("typeof navigator.vibrate === 'function'") and sound["vibrations"] < 1:
                raise BrowserError("a good line drawn by touch made no vibration call")

        page.reload()
        figures["play_shown_after_reload_s"] = round(player.wait_seen("play_shown"), 3)
        page.screenshot(shots["reload"])
        _, again = player.wait_level(player.tap_play())
        if again.get("level", 0) < 1:
            raise BrowserError(f"after a reload the game started level index {again.get('level')}: the won level was lost")
        figures["level_after_reload"] = again.get("level") + 1
        errors = [text for _, _, text in page.console if text.startswith("[error]")] + page.errors
        if errors:
            raise BrowserError(f"the page reported errors: {errors[:5]}")
    figures["screenshots"] = shots
    print("web play ok: " + json.dumps(figures))
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    common.run(main)
