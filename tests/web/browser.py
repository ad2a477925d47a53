"""Headless Chromium driven over the DevTools protocol, standard library only.

The browser talks through --remote-debugging-pipe (JSON messages ending in NUL on file
descriptors 3 and 4), so no port is opened and no client library is needed. A Page is
one tab with a phone's screen: 390 x 844 CSS px at a device pixel ratio of 3, touch on.
The game's event trace reaches the page's console one JSON line per event (the lines
of --trace-events, on the page's stdout with ?trace); Page.events collects them with the
time each was logged.
"""
import base64
import fcntl
import json
import os
import shutil
import signal
import subprocess
import threading
import time
import urllib.parse

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


class BrowserError(RuntimeError):
    pass


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserError("no chromium on PATH (scripts/setup-deps.sh installs the Debian package)")


class Browser:
    """One Chromium process on a profile folder; killed or closed by its process id."""

    def __init__(self, profile, log_path):
        self.profile = profile
        cmd_read, cmd_write = os.pipe()
        out_read, out_write = os.pipe()

        def to_fds_3_and_4():
            # Copies above 4 first, so that a pipe already on 3 or 4 is not overwritten.
            # Python's own descriptors do not outlive exec; only 3 and 4 reach the browser.
            a = fcntl.fcntl(cmd_read, fcntl.F_DUPFD_CLOEXEC, 10)
            b = fcntl.fcntl(out_write, fcntl.F_DUPFD_CLOEXEC, 10)
            os.dup2(a, 3)
            os.dup2(b, 4)

        args = [
            chromium_path(), "--headless=new", "--no-sandbox", "--remote-debugging-pipe",
            f"--user-data-dir={profile}", "--no-first-run", "--no-default-browser-check",
            "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
            # Nothing leaves this machine: every host name but loopback fails to resolve
            # and the browser's own background services stay off.
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-domain-reliability", "--disable-client-side-phishing-detection", "--no-pings",
            "--disable-features=Translate,MediaRouter,OptimizationHints,AutofillServerCommunication",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--autoplay-policy=user-gesture-required", "about:blank",
        ]
        self.log = open(log_path, "ab")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                        preexec_fn=to_fds_3_and_4, close_fds=False, start_new_session=True)
        os.close(cmd_read)
        os.close(out_write)
        self.out = cmd_write
        self.inp = out_read
        self.lock = threading.Lock()
        self.cond = threading.Condition(self.lock)
        self.next_id = 0
        self.replies = {}
        self.listeners = []  # (sessionId or None, callback(method, params))
        self.closed = False
        self.reader = threading.Thread(target=self.read_loop, daemon=True)
        self.reader.start()

    def read_loop(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self.inp, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                if "id" in message:
                    with self.cond:
                        self.replies[message["id"]] = message
                        self.cond.notify_all()
                else:
                    for session, callback in list(self.listeners):
                        if session == message.get("sessionId"):
                            callback(message["method"], message.get("params", {}))
        with self.cond:
            self.closed = True
            self.cond.notify_all()

    def send(self, method, params=None, session=None, timeout=30):
        with self.cond:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            os.write(self.out, json.dumps(message).encode() + b"\0")
        except OSError as e:
            raise BrowserError(f"{method}: the browser is gone ({e})")
        deadline = time.monotonic() + timeout
        with self.cond:
            while ident not in self.replies:
                if self.closed:
                    raise BrowserError(f"{method}: the browser closed its pipe")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise BrowserError(f"{method}: no answer in {timeout:.0f} s")
                self.cond.wait(left)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise BrowserError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def new_page(self):
        targets = self.send("Target.getTargets")["targetInfos"]
        pages = [t for t in targets if t["type"] == "page"]
        target = pages[0]["targetId"] if pages else self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, session)

    def kill(self):
        """SIGKILL, as a crash or the system would: no chance to flush anything."""
        try:
            os.kill(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        self.reap()

    def close(self):
        try:
            self.send("Browser.close", timeout=10)
            self.process.wait(timeout=20)
        except (BrowserError, subprocess.TimeoutExpired):
            self.kill()
        self.reap()

    def reap(self):
        # The renderer and GPU processes live in the browser's own process group.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        for fd in (self.out, self.inp):
            try:
                os.close(fd)
            except OSError:
                pass
        self.reader.join(timeout=5)
        self.log.close()


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        self.lock = threading.Condition()
        self.events = []  # (page time in ms when logged, trace dict)
        self.console = []  # (arrival time, type, text)
        self.errors = []
        self.encoded_bytes = {}  # requestId -> bytes on the wire
        self.urls = {}
        self.loader = None  # the main frame's current document
        browser.listeners.append((session, self.on_event))
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Network.enable")
        self.send("Emulation.setDeviceMetricsOverride", PHONE)
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, self.session, timeout)

    def on_event(self, method, params):
        now = time.monotonic()
        with self.lock:
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
                self.console.append((now, params.get("type"), text))
                for line in text.splitlines():
                    line = line.strip()
                    if line.startswith("{") and '"event"' in line:
                        try:
                            self.events.append((params.get("timestamp", 0), json.loads(line)))
                        except ValueError:
                            pass
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                self.errors.append(details.get("exception", {}).get("description") or details.get("text"))
            elif method == "Page.frameNavigated" and not params["frame"].get("parentId"):
                self.loader = params["frame"].get("loaderId")
            elif method == "Network.requestWillBeSent":
                self.urls[params["requestId"]] = params["request"]["url"]
            elif method == "Network.loadingFinished":
                self.encoded_bytes[params["requestId"]] = params.get("encodedDataLength", 0)
            self.lock.notify_all()

    def navigate(self, url):
        with self.lock:
            self.events.clear()
            self.console.clear()
            self.encoded_bytes.clear()
            self.urls.clear()
        started = time.monotonic()
        result = self.send("Page.navigate", {"url": url})
        if result.get("errorText"):
            raise BrowserError(f"{url}: {result['errorText']}")
        return started

    def reload(self, timeout=30):
        """Returns once the new document replaced the old one: what is asked of the page
        after that is answered by the reloaded page, not the one it replaces."""
        with self.lock:
            self.events.clear()
            self.console.clear()
            old = self.loader
        started = time.monotonic()
        self.send("Page.reload", {"ignoreCache": False})
        deadline = started + timeout
        with self.lock:
            while self.loader == old:
                left = deadline - time.monotonic()
                if left <= 0 or self.browser.closed:
                    raise BrowserError(f"the page was not replaced within {timeout} s of the reload")
                self.lock.wait(min(left, 0.2))
        return started

    def wait_event(self, name, after=0, timeout=30, where=None):
        """The first trace event named name at index >= after (and matching where); its index."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                for i in range(after, len(self.events)):
                    event = self.events[i][1]
                    if event.get("event") == name and (where is None or where(event)):
                        return i, event
                left = deadline - time.monotonic()
                if left <= 0 or self.browser.closed:
                    seen = sorted({e.get("event") for _, e in self.events})
                    raise BrowserError(f"no {name} in {timeout} s; the page reported {seen or 'no event'}"
                                       + (f", errors {self.errors[:3]}" if self.errors else "")
                                       + (f", console {[c[2][:200] for c in self.console[-5:]]}" if self.console else ""))
                self.lock.wait(min(left, 0.2))

    def event_count(self):
        with self.lock:
            return len(self.events)

    def evaluate(self, expression, await_promise=False, timeout=30):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise}, timeout)
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression[:60]}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def next_frames(self, frames=1):
        """Waits until the page has drawn this many more frames."""
        self.evaluate("new Promise(done => { let n = %d; const step = () => --n < 0 ? done(true) :"
                      " requestAnimationFrame(step); requestAnimationFrame(step); })" % frames, True)

    def screenshot(self, path=None, clip=None):
        params = {"format": "png", "captureBeyondViewport": False}
        if clip:
            params["clip"] = dict(clip, scale=1)
        data = base64.b64decode(self.send("Page.captureScreenshot", params)["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return data

    def touch(self, kind, x=None, y=None):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        time.sleep(0.08)
        self.touch("touchEnd")

    def download_bytes(self):
        with self.lock:
            return sum(self.encoded_bytes.values())

    def downloaded_paths(self):
        """The URL paths fetched since the last navigation."""
        with self.lock:
            return sorted({urllib.parse.urlsplit(self.urls[r]).path for r in self.encoded_bytes if r in self.urls})

    def canvas_rect(self):
        """The game's canvas in CSS px: x, y, width, height."""
        rect = self.evaluate("(() => { const c = document.querySelector('canvas');"
                             " if (!c) return null; const r = c.getBoundingClientRect();"
                             " return [r.x, r.y, r.width, r.height]; })()")
        if not rect or rect[2] <= 0 or rect[3] <= 0:
            raise BrowserError("the page has no visible canvas")
        return rect

