#!/usr/bin/env python3
"""The static server of the browser build: types, precompressed files, caching, the
connection check's endpoint, and nothing outside the served folder.
    python3 tests/web/test_serve.py"""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web", "serve.py")


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = os.path.join(cls.tmp.name, "web")
        os.makedirs(os.path.join(root, "sub"))
        files = {
            "index.html": b"<!doctype html><title>page</title>",
            "game.wasm": b"\0asm\1\0\0\0",
            "game.js": b"var x = 1;",
            "game.data": b"D" * 5000,
            "sub/index.html": b"sub page",
            "only.json.gz": gzip.compress(b'{"only": 1}'),
        }
        for name, data in files.items():
            with open(os.path.join(root, name), "wb") as f:
                f.write(data)
        with open(os.path.join(root, "game.data.gz"), "wb") as f:
            f.write(gzip.compress(files["game.data"]))
        with open(os.path.join(root, "game.data.br"), "wb") as f:
            f.write(b"not really brotli")
        with open(os.path.join(cls.tmp.name, "secret.txt"), "wb") as f:
            f.write(b"outside")
        os.symlink(os.path.join(cls.tmp.name, "secret.txt"), os.path.join(root, "link.txt"))
        cls.files = files
        cls.server = subprocess.Popen([sys.executable, SERVE, root, "--port", "0", "--quiet"],
                                      stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        assert line.startswith("Serving "), line
        address = line.rsplit("http://", 1)[1].strip().rstrip("/")
        cls.host, port = address.rsplit(":", 1)
        cls.port = int(port)

    @classmethod
    def tearDownClass(cls):
        cls.server.kill()
        cls.server.wait()
        cls.tmp.cleanup()

    def get(self, path, method="GET", **headers):
        conn = http.client.HTTPConnection(self.host, self.port, timeout=10)
        conn.request(method, path, headers=headers)
        response = conn.getresponse()
        body = response.read()
        conn.close()
        return response, body

    def test_listens_on_loopback_by_default(self):
        self.assertEqual(self.host, "127.0.0.1")

    def test_files_with_their_types_and_encodings(self):
        cases = [
            # path, Accept-Encoding, status, type, encoding, body
            ("/", "", 200, "text/html; charset=utf-8", None, self.files["index.html"]),
            ("/index.html?v=2", "", 200, "text/html; charset=utf-8", None, self.files["index.html"]),
            ("/sub/", "", 200, "text/html; charset=utf-8", None, b"sub page"),
            ("/game.wasm", "gzip, br", 200, "application/wasm", None, self.files["game.wasm"]),
            ("/game.js", "", 200, "text/javascript; charset=utf-8", None, self.files["game.js"]),
            ("/game.data", "", 200, "application/octet-stream", None, self.files["game.data"]),
            ("/game.data", "gzip", 200, "application/octet-stream", "gzip", None),
            ("/game.data", "gzip, deflate, br", 200, "application/octet-stream", "br", b"not really brotli"),
            ("/game.data", "br;q=0, gzip", 200, "application/octet-stream", "gzip", None),
            ("/only.json", "gzip", 200, "application/json", "gzip", None),
            ("/only.json", "", 200, "application/json", None, b'{"only": 1}'),
            ("/missing.js", "gzip", 404, None, None, b""),
            ("/../secret.txt", "", 404, None, None, b""),
            ("/%2e%2e/secret.txt", "", 404, None, None, b""),
            ("/link.txt", "", 404, None, None, b""),
            ("/ping", "", 204, None, None, b""),
        ]
        for path, accept, status, ctype, encoding, body in cases:
            with self.subTest(path=path, accept=accept):
                response, got = self.get(path, **{"Accept-Encoding": accept})
                self.assertEqual(response.status, status)
                if ctype:
                    self.assertEqual(response.getheader("Content-Type"), ctype)
                self.assertEqual(response.getheader("Content-Encoding"), encoding)
                self.assertEqual(int(response.getheader("Content-Length")), len(got))
                if encoding == "gzip":
                    got = gzip.decompress(got)
                    body = self.files["game.data"] if path == "/game.data" else b'{"only": 1}'
                self.assertEqual(got, body)
                if status == 200:
                    self.assertEqual(response.getheader("Cache-Control"), "no-cache")

    def test_unchanged_file_is_revalidated_and_a_changed_one_sent_again(self):
        response, _ = self.get("/game.js")
        etag = response.getheader("ETag")
        again, body = self.get("/game.js", **{"If-None-Match": etag})
        self.assertEqual((again.status, body), (304, b""))
        # The same name, another encoding: another entity.
        zipped, _ = self.get("/game.data", **{"Accept-Encoding": "gzip"})
        plain, _ = self.get("/game.data", **{"If-None-Match": zipped.getheader("ETag")})
        self.assertEqual(plain.status, 200)
        self.assertEqual(plain.getheader("Vary"), "Accept-Encoding")
        path = os.path.join(self.tmp.name, "web", "game.js")
        with open(path, "wb") as f:
            f.write(b"var x = 22;")
        os.utime(path, ns=(1, 2_000_000_000_000_000_000))
        changed, body = self.get("/game.js", **{"If-None-Match": etag})
        self.assertEqual((changed.status, body), (200, b"var x = 22;"))

    def test_head_sends_headers_only(self):
        response, body = self.get("/game.data", method="HEAD")
        self.assertEqual(response.status, 200)
        self.assertEqual(response.getheader("Content-Length"), "5000")
        self.assertEqual(body, b"")


class ServeRefusesTest(unittest.TestCase):
    def test_a_folder_without_a_page_is_refused_with_the_reason(self):
        with tempfile.TemporaryDirectory() as empty:
            for folder in ([empty], ["--dir", empty]):
                with self.subTest(folder=folder):
                    run = subprocess.run([sys.executable, SERVE, *folder, "--port", "0"], capture_output=True,
                                         text=True, timeout=30)
                    self.assertEqual(run.returncode, 1)
                    self.assertIn(f"no index.html in {os.path.realpath(empty)}", run.stderr)


if __name__ == "__main__":
    unittest.main()
