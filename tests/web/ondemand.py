#!/usr/bin/env python3
"""The page's levels past the first are fetched from beside it when the game first reads
them. Headless Chromium plays a copy of the browser build whose third level lacks its
picture on the server: the start (up to the Play button) fetches no level file and
weighs at most 10 MB with gzip; a reload after level 1 starts level 2 from fetched
files; the good line of level 2 fetches level 3's folder, whose missing picture is
logged by name while the page goes on drawing.
    tests/web/ondemand.py [--web build/web] [--generated build/web-generated] [--out DIR]"""
import json
import os
import shutil
import subprocess
import time
import urllib.parse

import common
from browser import BrowserError

START_LIMIT = 10 * 1000 * 1000  # bytes with gzip before the Play button


def exists(page, path):
    return page.evaluate("Module.FS.analyzePath(%s).exists" % json.dumps(path))


def fetched_since(page, before):
    """The URL paths of the requests finished that are not in before (request ids)."""
    with page.lock:
        return {urllib.parse.urlsplit(page.urls[r]).path for r in page.encoded_bytes if r in page.urls and r not in before}


def request_ids(page):
    with page.lock:
        return set(page.encoded_bytes)


def gzip_bytes(folder, paths):
    """What the URL paths weigh as the server sends them to a browser taking gzip."""
    total = 0
    for path in paths:
        local = os.path.join(folder, path.lstrip("/") or "index.html")
        if os.path.isfile(local):
            total += os.path.getsize(local + ".gz" if os.path.isfile(local + ".gz") else local)
    return total


def play_level(page, player, after, expected_index):
    index, level = player.wait_level(after)
    if level.get("level") != expected_index:
        raise BrowserError(f"level index {level.get('level')} started, not {expected_index}")
    page.wait_event("AllowDrawing", index)
    time.sleep(2)  # the picture slides in
    player.measure_rect()
    drawn_from = page.event_count()
    player.draw(player.stroke_points(level["key"]))
    verdict, _ = player.verdict(drawn_from)
    if verdict != "good":
        raise BrowserError(f"the hint path of level index {expected_index} was judged {verdict}")
    return level["key"]


def wait_for(what, check, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = check()
        if found:
            return found
        time.sleep(0.1)
    raise BrowserError(f"{what} within {timeout} s")


def main():
    args = common.options(__doc__.splitlines()[0]).parse_args()
    work = common.work_folder(args)
    if not os.path.isfile(os.path.join(args.web, "index.html")):
        raise BrowserError(f"no browser build in {args.web} (scripts/web/build.sh makes it)")
    with open(os.path.join(args.generated, "levels", "catalogue.json")) as f:
        keys = [level["key"] for level in json.load(f)["levels"]]
    folder = os.path.join(work, "web")
    subprocess.run(["cp", "-al", args.web, folder], check=True)
    level_dir = lambda key: f"/generated/levels/{key}"
    gone = f"{level_dir(keys[2])}/picture.png"
    for suffix in ("", ".gz"):
        local = os.path.join(folder, "files" + gone + suffix)
        if not os.path.isfile(local) and not suffix:
            raise BrowserError(f"the build has no fetched file {local}: the third level is packed into the data")
        if os.path.exists(local):
            os.unlink(local)

    figures = {}
    with common.opened_page(args, work, folder) as (server, page, player):
        player.watch()
        page.navigate(server.url + "index.html?trace")
        player.wait_seen("play_shown")
        time.sleep(0.5)
        start = page.downloaded_paths()
        fetched = [p for p in start if p.startswith("/files/")]
        if fetched:
            raise BrowserError(f"the start fetched level files: {fetched[:4]}")
        figures["start_gzip_bytes"] = gzip_bytes(folder, start)
        if figures["start_gzip_bytes"] > START_LIMIT:
            raise BrowserError(f"the start weighs {figures['start_gzip_bytes']} bytes with gzip, over {START_LIMIT}")
        if not exists(page, f"{level_dir(keys[0])}/picture.png") or exists(page, f"{level_dir(keys[1])}/picture.png"):
            raise BrowserError("the data holds other levels than the first, or not the first")
        page.screenshot(os.path.join(args.out, "web-ondemand-start.png"))

        play_level(page, player, player.tap_play(), 0)
        # Once level 2 is won by a reload, the game's first load is a fetched level.
        time.sleep(2)  # the win is stored and reaches the browser's storage
        before = request_ids(page)
        page.reload()
        player.wait_seen("play_shown")
        wanted = {f"/files{level_dir(keys[1])}/{name}" for name in ("level.json", "picture.png", "piece.png", "mask.png")}
        wait_for("no fetch of level 2's folder", lambda: wanted <= fetched_since(page, before))
        time.sleep(1)  # the logo settles
        play_level(page, player, player.tap_play(), 1)
        page.screenshot(os.path.join(args.out, "web-ondemand-level2.png"))

        # Level 2's good line preloads level 3, whose picture the server lacks.
        said = lambda needle: [t for _, _, t in page.console if needle in t]
        logged = wait_for(f"no error naming {gone}", lambda: said(f"'{gone}' could not be fetched"))
        wait_for("no failed level load", lambda: said("Level load failed"))
        page.next_frames(10)  # the page goes on drawing
        figures["logged"] = logged[0][:200]
        for name in ("level.json", "piece.png", "mask.png"):
            if not exists(page, f"{level_dir(keys[2])}/{name}"):
                raise BrowserError(f"level 3's {name} was not fetched with the rest of its folder")
        # How long a file fetched beside the page took, request to last byte (a figure, not a limit).
        figures["fetch_ms"] = page.evaluate(
            "performance.getEntriesByType('resource').filter(e => e.name.includes('/files/'))"
            ".map(e => Math.round(e.duration)).sort((a, b) => a - b)")
        figures["fetched_after_start"] = sorted(p for p in page.downloaded_paths() if p.startswith("/files/"))
        if page.errors:
            raise BrowserError(f"the page threw: {page.errors[:3]}")
    print("web on-demand files ok: " + json.dumps(figures))
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    common.run(main)
