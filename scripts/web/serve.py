#!/usr/bin/env python3
"""Serves the browser build (build/web) as static files and prints its address.

    scripts/web/serve.py [DIR | --dir DIR] [--host ADDRESS] [--port N]      (./play --web [...] too)

Listens on 127.0.0.1 unless --host says otherwise (--host 0.0.0.0 lets a phone on the
same network open the page: that is the user's own choice). --port 0 takes any free
port. Files are sent with their proper types (application/wasm lets the browser compile
while it downloads); a FILE.br or FILE.gz beside FILE is sent instead when the browser
accepts that encoding. Every answer says "Cache-Control: no-cache" with an ETag, so a
reload always gets the current build and an unchanged file costs a 304. /ping answers
204 for the connection check, unless the build ships a file of that name.
"""
import argparse
import email.utils
import gzip
import http.server
import ipaddress
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".data": "application/octet-stream",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
    ".webmanifest": "application/manifest+json",
}
# Preferred first: the smaller encoding when both are shipped.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
PING_PATH = "/ping"


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    accepted = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        name = name.strip().lower()
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            accepted.add(name)
    return accepted


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "drawfix-serve"
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)

    def local_file(self, url_path):
        """The file under the served folder a URL path names, or None (never outside it)."""
        parts = [p for p in posixpath.normpath(urllib.parse.unquote(url_path)).split("/") if p]
        if any(p in (".", "..") or "\0" in p for p in parts):
            return None
        path = os.path.join(self.server.root, *parts)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        real = os.path.realpath(path)
        if os.path.commonpath([real, self.server.root]) != self.server.root:
            return None
        return path

    def answer(self, send_body):
        url_path = urllib.parse.urlsplit(self.path).path
        path = self.local_file(url_path)
        if path is None:
            return self.send_status(404)
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        chosen, encoding = None, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                chosen, encoding = path + suffix, name
                break
        if chosen is None and os.path.isfile(path):
            chosen = path
        body = None
        if chosen is None and os.path.isfile(path + ".gz"):
            # Only the compressed copy was shipped and this client takes no gzip.
            with gzip.open(path + ".gz", "rb") as f:
                body = f.read()
            chosen = path + ".gz"
        if chosen is None:
            if url_path == PING_PATH:
                return self.send_status(204)
            return self.send_status(404)

        stat = os.stat(chosen)
        etag = '"%x-%x-%s"' % (stat.st_mtime_ns, stat.st_size, encoding or "identity")
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        size = len(body) if body is not None else stat.st_size
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if not send_body:
            return
        if body is not None:
            self.wfile.write(body)
            return
        with open(chosen, "rb") as f:
            while True:
                chunk = f.read(1 << 16)
                if not chunk:
                    break
                self.wfile.write(chunk)

    def send_status(self, code):
        self.send_response(code)
        self.send_header("Cache-Control", "no-store")
        self.send_header("Content-Length", "0")
        self.end_headers()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def is_loopback(host):
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return host == "localhost"


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Serves the browser build and prints its address.")
    parser.add_argument("dir", nargs="?", default=os.path.join(here, "..", "..", "build", "web"),
                        help="the folder to serve (default: build/web)")
    parser.add_argument("--dir", dest="dir_option", metavar="DIR", help="the same as DIR")
    parser.add_argument("--host", default="127.0.0.1",
                        help="address to listen on (default 127.0.0.1; 0.0.0.0 for other devices on the network)")
    parser.add_argument("--port", type=int, default=8080, help="port (default 8080; 0 takes a free one)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args(argv)
    root = os.path.realpath(args.dir_option or args.dir)
    if not os.path.isfile(os.path.join(root, "index.html")):
        print(f"serve: no index.html in {root} (build it first: scripts/web/build.sh)", file=sys.stderr)
        return 1
    server = Server((args.host, args.port), Handler)
    server.root = root
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    shown = f"[{host}]" if ":" in host else host
    print(f"Serving {root} at http://{shown}:{port}/", flush=True)
    if not is_loopback(host):
        print("  reachable from other devices on this network: open http://THIS-MACHINE'S-ADDRESS:"
              f"{port}/ on the phone", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
