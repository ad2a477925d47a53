"""The game as a player sees it in the page: where its 9:16 area, the logo's Play button
and a level's hint dots are in CSS pixels, and the steps of playing it by touch.

Positions come from the game's own data, not from pixels written here: the Play button
and the logo's colours from assets/ui/screens/Logo.json, a level's hint dots from its
compiled level.json (as the scripted player and tests/e2e/window_resize.sh read them).
"""
import json
import os
import subprocess
import sys
import time

from browser import BrowserError

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
REFERENCE = (1080.0, 1920.0)  # the UI's reference screen; the game is always 9:16
WORLD_HEIGHT = 20.0  # world units from the bottom of the game's area to its top

# Runs in the page before its own scripts. Each probe is a few points of the game's area
# (0..1 from its top-left) and a colour: the time (ms after navigation began) of the
# first frame with all of them in that colour lands in __drawfixSeen. The pixels are read
# right after the callback that drew them, while the drawing is still in the buffer.
# With __drawfixFrames set to an array, each callback adds [start, ms it took].
PROBE_SCRIPT = """(() => {
  const probes = %s, seen = window.__drawfixSeen = {};
  let gl = null, flat = null;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, attributes) {
    const context = getContext.call(this, kind, attributes);
    if (context && /webgl/.test(kind)) gl = context; else if (context && kind === "2d") flat = context;
    return context;
  };
  const pixel = new Uint8Array(4);
  const colourAt = (canvas, x, y) => {
    if (gl) {
      // What is on the screen, not in a render target the game may have left bound.
      const bound = gl.getParameter(gl.FRAMEBUFFER_BINDING);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.readPixels(x, canvas.height - 1 - y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      gl.bindFramebuffer(gl.FRAMEBUFFER, bound);
      return pixel;
    }
    return flat ? flat.getImageData(x, y, 1, 1).data : null;
  };
  const check = () => {
    const waiting = Object.keys(probes).filter(name => !(name in seen));
    const canvas = document.querySelector("canvas");
    if (!waiting.length || !canvas) return;
    const r = canvas.getBoundingClientRect();
    if (!r.width || !r.height) return;
    const gw = r.width * 16 > r.height * 9 ? r.height * 9 / 16 : r.width, gh = gw * 16 / 9;
    const sx = canvas.width / r.width, sy = canvas.height / r.height;
    for (const name of waiting) {
      const probe = probes[name];
      const all = probe.points.every(([u, v]) => {
        const x = Math.floor(((r.width - gw) / 2 + u * gw) * sx), y = Math.floor(((r.height - gh) / 2 + v * gh) * sy);
        const c = colourAt(canvas, x, y);
        return c && probe.colour.every((value, i) => Math.abs(value - c[i]) <= 24);
      });
      if (all) seen[name] = performance.now();
    }
  };
  // The game draws a frame in an animation-frame callback or, between sleeps, in a
  // timer's: what it drew is checked, and timed, as each such callback returns.
  const timed = callback => function () {
    const start = performance.now();
    try { return callback.apply(this, arguments); } finally {
      if (Array.isArray(window.__drawfixFrames)) window.__drawfixFrames.push([start, performance.now() - start]);
      check();
    }
  };
  // What the player hears and feels: the loudest sample the page's audio nodes wrote
  // and its audio context's state, and the vibration calls.
  const sound = window.__drawfixSound = {peak: 0, blocks: 0, state: "none", vibrations: 0};
  if (window.AudioContext) {
    const createProcessor = AudioContext.prototype.createScriptProcessor;
    AudioContext.prototype.createScriptProcessor = function () {
      const node = createProcessor.apply(this, arguments), context = this;
      let handler = null;
      Object.defineProperty(node, "onaudioprocess", {
        get: () => handler,
        set: (h) => {
          handler = h;
          node.addEventListener("audioprocess", (e) => {
            sound.blocks++;
            sound.state = context.state;
            for (let c = 0; c < e.outputBuffer.numberOfChannels; c++) {
              const data = e.outputBuffer.getChannelData(c);
              for (let i = 0; i < data.length; i++) sound.peak = Math.max(sound.peak, Math.abs(data[i]));
            }
          });
        },
      });
      node.addEventListener("audioprocess", (e) => handler && handler.call(node, e));
      return node;
    };
  }
  if (typeof navigator.vibrate === "function") {
    const vibrate = navigator.vibrate.bind(navigator);
    navigator.vibrate = (pattern) => { sound.vibrations++; return vibrate(pattern); };
  }
  const frame = window.requestAnimationFrame.bind(window), timer = window.setTimeout.bind(window);
  window.requestAnimationFrame = callback => frame(timed(callback));
  window.setTimeout = (callback, ...rest) => timer(typeof callback === "function" ? timed(callback) : callback, ...rest);
})();"""


def game_rect(canvas):
    """The largest 9:16 area of the canvas, centred, as the game draws into it."""
    x, y, w, h = canvas
    gw, gh = (h * 9 / 16, h) if w * 16 > h * 9 else (w, w * 16 / 9)
    return x + (w - gw) / 2, y + (h - gh) / 2, gw, gh


def world_to_css(rect, point):
    x, y, w, h = rect
    ppu = h / WORLD_HEIGHT
    return x + w / 2 + point[0] * ppu, y + h / 2 - point[1] * ppu


def ui_to_css(rect, point):
    """A point of the reference screen (origin bottom-left) in CSS px."""
    x, y, w, h = rect
    return x + point[0] / REFERENCE[0] * w, y + h - point[1] / REFERENCE[1] * h


def find_child(node, path):
    for name in path.split("/"):
        node = next((c for c in node.get("children", []) if c.get("name") == name), None)
        if node is None:
            raise BrowserError(f"no {path} in the logo screen's layout")
    return node


def component(node, kind):
    return next(c for c in node.get("components", []) if c.get("type") == kind)


def colour(node):
    return tuple(round(c * 255) for c in component(node, "UiImage")["m_color"][:3])


class Logo:
    """The logo screen: its background colour and its Play button's body."""

    def __init__(self, assets):
        with open(os.path.join(assets, "ui", "screens", "Logo.json")) as f:
            screen = json.load(f)
        play = find_child(screen, "Ready/Play")
        rect = component(play, "RectTransform")
        anchor = rect["m_anchorMin"]
        if anchor != rect["m_anchorMax"]:
            raise BrowserError("the Play button is no longer anchored at one point")
        pos, size, pivot = rect["m_anchoredPosition"], rect["m_sizeDelta"], rect["m_pivot"]
        cx = anchor[0] * REFERENCE[0] + pos[0] + (0.5 - pivot[0]) * size[0]
        cy = anchor[1] * REFERENCE[1] + pos[1] + (0.5 - pivot[1]) * size[1]
        self.play_centre = (cx, cy)
        self.play_size = size
        self.play_colour = colour(play)
        self.background = colour(find_child(screen, "Background"))


def hint_dots(generated, key):
    path = os.path.join(generated, "levels", key, "level.json")
    try:
        with open(path) as f:
            level = json.load(f)
    except OSError as e:
        raise BrowserError(f"no compiled level {key}: {e}")
    hints = next((c for c in level.get("children", []) if c.get("name") == "Hints"), None)
    dots = [c["position"][:2] for c in (hints or {}).get("children", [])]
    if len(dots) < 2:
        raise BrowserError(f"level {key} has no hint path")
    return dots


class Player:
    """Plays the page by touch and keeps the figures it measured."""

    def __init__(self, page, assets, generated):
        self.page = page
        self.logo = Logo(assets)
        self.generated = generated
        self.rect = None

    def measure_rect(self):
        self.rect = game_rect(self.page.canvas_rect())
        return self.rect

    def watch(self):
        """From the next navigation on, the page notes when the game first drew the logo's
        background and the Play button, checked after each of its frames."""
        cx, cy = self.logo.play_centre
        w, h = self.logo.play_size
        band = cy + h * 0.5 - h * 0.12
        probes = {
            # A corner of the game's area, where the logo has nothing but its background.
            "first_frame": {"points": [[0.04, 0.03], [0.96, 0.03]], "colour": self.logo.background},
            # A band along the top of the Play button's body, clear of its icon and label.
            "play_shown": {"points": [[(cx + w * f) / REFERENCE[0], 1 - band / REFERENCE[1]]
                                      for f in (-0.3, -0.15, 0, 0.15, 0.3)], "colour": self.logo.play_colour},
        }
        self.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE_SCRIPT % json.dumps(probes)})

    def wait_seen(self, name, timeout=60):
        """Seconds from the start of navigation until the game drew what the probe looks for."""
        deadline = time.monotonic() + timeout
        busy = ""
        while time.monotonic() < deadline:
            try:
                seen = self.page.evaluate("window.__drawfixSeen ? window.__drawfixSeen[%s] : undefined"
                                          % json.dumps(name), timeout=max(1, deadline - time.monotonic()))
            except BrowserError as e:
                if self.page.browser.closed:
                    raise
                busy = f"; the page stopped answering ({e}): its main thread is busy"
                continue
            if seen is not None:
                return seen / 1000
            time.sleep(0.05)
        raise BrowserError(f"the page did not show {name.replace('_', ' ')} within {timeout} s" + busy
                           + (f"; page errors {self.page.errors[:3]}" if self.page.errors else ""))

    def tap_play(self):
        self.measure_rect()
        after = self.page.event_count()
        self.page.tap(*ui_to_css(self.rect, self.logo.play_centre))
        return after

    def wait_level(self, after, timeout=60):
        """The next level started in the normal set: (index, event)."""
        return self.page.wait_event("OnLevelStarted", after, timeout, where=lambda e: e.get("set") == "normal")

    def stroke_points(self, key, steps=4):
        dots = [world_to_css(self.rect, d) for d in hint_dots(self.generated, key)]
        points = [dots[0]]
        for a, b in zip(dots, dots[1:]):
            points += [(a[0] + (b[0] - a[0]) * s / steps, a[1] + (b[1] - a[1]) * s / steps) for s in range(1, steps + 1)]
        return points

    def draw(self, points, pause=0.04, before_up=None):
        """Down at the first point, through the others, up at the last, as a finger would."""
        self.page.touch("touchStart", *points[0])
        for p in points[1:]:
            time.sleep(pause)
            self.page.touch("touchMove", *p)
        time.sleep(0.1)
        if before_up:
            before_up()
        self.page.touch("touchEnd")

    def verdict(self, after, timeout=20):
        """'good' or 'bad': the first judgement of a line after event index after."""
        index, _ = self.page.wait_event("OnLineFinished", after, timeout)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            for i in range(after, self.page.event_count()):
                name = self.page.events[i][1].get("event")
                if name in ("OnLineGood", "OnLineBad"):
                    return ("good" if name == "OnLineGood" else "bad"), i
            time.sleep(0.05)
        raise BrowserError("a line was finished but neither judged good nor bad")


class Server:
    """scripts/web/serve.py on a free loopback port, for the length of a test."""

    def __init__(self, folder, log_path):
        self.log = open(log_path, "ab")
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "scripts", "web", "serve.py"), folder, "--port", "0", "--quiet"],
            stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.process.stdout.readline()
        if not line.startswith("Serving "):
            self.close()
            raise BrowserError(f"the server did not start: {line.strip() or open(log_path).read()[-500:]}")
        self.url = line.rsplit(" at ", 1)[1].strip()

    def close(self):
        self.process.kill()
        self.process.wait()
        self.log.close()
