#!/usr/bin/env python3
"""The browser process killed during play (SIGKILL of Chromium) and started again on
the same profile folder, KILLS times. The kills take turns among moments: while the page
loads, while the first level loads (just after Play), mid-stroke, a frame or two after a
good line, and on the win screen. A won level is acknowledged once the page outlived
its good line by a frame and the page's copy to the browser's storage is not running at
the kill (the browser's storage is written asynchronously: a kill while that copy runs
may keep the level or not). Every start must resume at a level no earlier than the last
acknowledged one, and no later than the last good line plus one; each level's hint
path must still be judged good; the page may report no error. Prints the kills by
moment, how many came while a copy ran, and the levels won.
    tests/web/kill.py [--kills N] [--web build/web] [--generated build/test/generated]"""
import json
import os
import random
import shutil
import time

import common
from browser import Browser, BrowserError
from game import Player, Server

MOMENTS = ("page-load", "level-load", "mid-stroke", "good-line", "win-screen")
# The page's copy of its files to the browser's storage, where the build says.
FLUSH_STATE = """(() => { const s = window.Module && Module.drawfixSync;
  return !s ? "unknown" : s.state === 0 ? "finished" : "still running"; })()"""


def main():
    parser = common.options(__doc__.splitlines()[0])
    parser.add_argument("--kills", type=int, default=len(MOMENTS))
    parser.add_argument("--seed", type=int, default=21, help="the random delays; the same moments every run")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    work = common.work_folder(args)
    folder = common.served_folder(args, work)
    server = Server(folder, os.path.join(work, "server.log"))
    profile = os.path.join(work, "profile")
    won = -1  # the last level won and acknowledged: its good line outlived by a frame, its copy done
    copying = 0  # kills after a good line that came while the copy to the storage still ran
    flush_at_kill = "unknown"  # the page's copy to its storage when the last won level was killed
    judged = -1  # the last level with a good line reported at all
    killed = {m: 0 for m in MOMENTS}
    started_at = []
    browser = None

    def start(i, moment):
        nonlocal browser
        browser = Browser(profile, os.path.join(work, f"browser-{i}.log"))
        page = browser.new_page()
        player = Player(page, args.assets, args.generated)
        player.watch()
        page.navigate(server.url + args.page)
        return page, player

    def check_start(page, player, i, previous):
        player.wait_seen("play_shown")
        index, level = player.wait_level(player.tap_play())
        n = level.get("level", -1)
        started_at.append(n)
        if n <= won:
            raise BrowserError(f"start {i}, after a kill at {previous}: level index {n} was started,"
                               f" but level {won} was won and acknowledged (its copy to the browser's storage"
                               f" was {flush_at_kill} at the kill)")
        if n > judged + 1:
            raise BrowserError(f"start {i}, after a kill at {previous}: level index {n} was started,"
                               f" ahead of the last good line ({judged})")
        return index, level

    try:
        for i in range(1, args.kills + 2):
            last = i == args.kills + 1  # one more start to check the last kill
            moment = "final check" if last else MOMENTS[(i - 1) % len(MOMENTS)]
            page, player = start(i, moment)
            if moment == "page-load":
                time.sleep(rng.uniform(0.05, 1.5))
            elif moment == "level-load":
                player.wait_seen("play_shown")
                player.tap_play()
                time.sleep(rng.uniform(0, 0.3))
            else:
                previous = MOMENTS[(i - 2) % len(MOMENTS)] if i > 1 else "none"
                index, level = check_start(page, player, i, previous)
                errors = [t for _, _, t in page.console if t.startswith("[error]")] + page.errors
                if errors:
                    raise BrowserError(f"start {i}, after a kill at {previous}: the page reported errors: {errors[:5]}")
                if last:
                    browser.close()
                    break
                page.wait_event("AllowDrawing", index)
                time.sleep(2)  # the picture slides in
                player.measure_rect()
                points = player.stroke_points(level["key"])
                if moment == "mid-stroke":
                    player.page.touch("touchStart", *points[0])
                    for p in points[1:rng.randint(2, len(points) - 1)]:
                        time.sleep(0.04)
                        player.page.touch("touchMove", *p)
                else:
                    drawn_from = page.event_count()
                    player.draw(points)
                    verdict, _ = player.verdict(drawn_from)
                    if verdict != "good":
                        raise BrowserError(f"kill {i}: the hint path of level {level['key']} was judged {verdict}")
                    judged = max(judged, level["level"])
                    if moment == "good-line":
                        page.next_frames(rng.randint(1, 3))
                    else:
                        time.sleep(rng.uniform(0.5, 2.0))
                    state = page.evaluate(FLUSH_STATE)
                    if state == "still running":
                        copying += 1
                    else:  # "finished", or "unknown": a page without the copy must keep it all the same
                        won = max(won, level["level"])
                        flush_at_kill = state
            browser.kill()
            browser = None
            killed[moment] += 1
    finally:
        if browser:
            browser.kill()
        server.close()
    print("web kill ok: " + json.dumps({"kills": args.kills, "by_moment": killed, "levels_won": won + 1,
                                         "kills_while_copying": copying,
                                         "started_at": started_at}))
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    common.run(main)
