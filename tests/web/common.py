"""What the browser tests share: their options, the folder served (the browser build,
or the stand-in page with the data it reads), and failing with the reason."""
import argparse
import contextlib
import json
import os
import shutil
import sys
import tempfile

from browser import Browser, BrowserError
from game import HERE, ROOT, Logo, Player, Server, hint_dots


def options(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--web", default=os.path.join(ROOT, "build", "web"), help="the browser build's folder")
    parser.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    parser.add_argument("--generated", default=os.path.join(ROOT, "build", "test", "generated"),
                        help="the compiled levels (their hint dots)")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "web-test"), help="screenshots and logs")
    parser.add_argument("--page", default="index.html?trace",
                        help="the page and its query: the game writes its trace lines to the console")
    parser.add_argument("--fixture", action="store_true",
                        help="play the stand-in page of tests/web/fixture instead of the game (checks the harness)")
    return parser


def served_folder(args, work):
    """The folder to serve: the build, or the stand-in with the layout and levels it reads."""
    if not args.fixture:
        if not os.path.isfile(os.path.join(args.web, "index.html")):
            raise BrowserError(f"no browser build in {args.web} (scripts/web/build.sh makes it)")
        return args.web
    folder = os.path.join(work, "fixture")
    os.makedirs(folder)
    shutil.copy(os.path.join(HERE, "fixture", "index.html"), folder)
    shutil.copy(os.path.join(args.assets, "ui", "screens", "Logo.json"), os.path.join(folder, "logo.json"))
    Logo(args.assets)  # the layout the harness reads must still be there
    levels = os.path.join(args.generated, "levels")
    keys = sorted(k for k in os.listdir(levels) if os.path.isfile(os.path.join(levels, k, "level.json")))
    with open(os.path.join(folder, "levels.json"), "w") as f:
        json.dump([{"key": k, "dots": hint_dots(args.generated, k)} for k in keys], f)
    args.page = "index.html"
    return folder


def work_folder(args):
    os.makedirs(args.out, exist_ok=True)
    return tempfile.mkdtemp(prefix="work-", dir=args.out)


def run(main):
    try:
        sys.exit(main())
    except BrowserError as e:
        print(f"FAILED: {e}", file=sys.stderr)
        sys.exit(1)


@contextlib.contextmanager
def opened_page(args, work, folder):
    """The folder served on loopback and one page of a fresh browser with its player; both closed after."""
    server = Server(folder, os.path.join(work, "server.log"))
    browser = Browser(os.path.join(work, "profile"), os.path.join(work, "browser.log"))
    try:
        page = browser.new_page()
        yield server, page, Player(page, args.assets, args.generated)
    finally:
        browser.close()
        server.close()
