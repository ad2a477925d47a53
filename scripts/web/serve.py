#!/usr/bin/env python3
"""Serves the browser build (build/web) as static files on 127.0.0.1 and prints the address.

--host 0.0.0.0 serves it to the local network too (to play on a phone); that is the
user's own choice: the default and the tests stay on loopback.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".json": "application/json",
    }

    def end_headers(self):
        # A rebuilt page is fetched again rather than mixed with a cached older part.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("DRAWFIX_SERVE_LOG"):
            super().log_message(fmt, *args)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "web")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default=root)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=os.path.abspath(args.dir))
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    host, port = server.server_address[:2]
    print(f"The game is served at http://{host}:{port}/ (Ctrl+C stops it)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
