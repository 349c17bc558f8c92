#!/usr/bin/python3
"""Plays the web build in headless Chromium as a touch phone, through the DevTools protocol.

    browser_test.py test BUILD_WEB DESKTOP_PROGRAM    the suite's test (540 x 960 phone)
    browser_test.py shots BUILD_WEB OUTDIR            Home, a level with a road and the end
                                                      screen at 540 x 960 and 1080 x 2340 (x3)
    browser_test.py bench BUILD_WEB [FRAMES]          level frames and the start, measured

The test: the page loads without a page error; a real touch on PLAY and on the free
environment starts a level; a held touch lays a road (the game judges it); sound starts with
the touches and stops while the page is hidden; an autoplayed level reaches its claim; a second
visit shows the level it saved; the page can be installed and starts again with the server
gone; Home looks like the desktop's Home.
Exit status 0 when all of it holds, 1 naming what did not.
"""
import base64
import functools
import http.server
import json
import os
import queue
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

import websocket  # Debian's python3-websocket

PHONE = (540, 960, 1)
TALL_PHONE = (360, 780, 3)  # 1080 x 2340 pixels


class Failure(Exception):
    pass


# ---- a small DevTools client ----------------------------------------------------------------

class Browser:
    def __init__(self, profile):
        args = ["chromium", "--headless=new", "--remote-debugging-port=0", "--user-data-dir=" + profile,
                "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run", "--mute-audio",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--disable-backgrounding-occluded-windows", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not (os.path.exists(port_file) and len(open(port_file).read().split()) >= 2):
            if time.time() > deadline or self.process.poll() is not None:
                raise Failure("chromium did not start")
            time.sleep(0.1)
        port, path = open(port_file).read().split()[:2]
        self.ws = websocket.create_connection("ws://127.0.0.1:%s%s" % (port, path), timeout=None,
                                              suppress_origin=True)
        self.next_id = 0
        self.replies = {}
        self.events = queue.Queue()
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]

    def _read(self):
        while True:
            try:
                message = json.loads(self.ws.recv())
            except Exception:
                return
            if "id" in message:
                with self.lock:
                    self.replies[message["id"]] = message
                    self.lock.notify_all()
            else:
                self.events.put(message)

    def call(self, method, session=None, **params):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        with self.lock:
            if not self.lock.wait_for(lambda: ident in self.replies, timeout=60):
                raise Failure("no answer to " + method)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise Failure("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Page:
    """One tab of the browser as a phone; collects console lines and page errors."""

    def __init__(self, browser, size):
        self.b = browser
        width, height, ratio = size
        self.ratio = ratio
        browser.page("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                     mobile=True, screenOrientation={"type": "portraitPrimary", "angle": 0})
        browser.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        browser.page("Runtime.enable")
        browser.page("Page.enable")
        self.lines = []
        self.errors = []
        self.read = 0

    def pump(self):
        while True:
            try:
                event = self.b.events.get_nowait()
            except queue.Empty:
                return
            method = event.get("method")
            params = event.get("params", {})
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
                self.lines.extend(text.split("\n"))
                if params.get("type") == "error":
                    print("  console: " + text, file=sys.stderr)
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                self.errors.append(details.get("exception", {}).get("description") or details.get("text"))

    def visit(self, url):
        self.lines, self.errors, self.read = [], [], 0
        self.b.page("Page.navigate", url=url)

    def traces(self):
        self.pump()
        out = []
        for line in self.lines:
            if line.startswith("{"):
                try:
                    out.append(json.loads(line))
                except ValueError:
                    pass
        return out

    def wait_for(self, what, test, timeout=60):
        """Waits for a console line (or trace event, a dict) that `test` accepts; returns it."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            self.pump()
            if self.errors:
                raise Failure("page error while waiting for %s: %s" % (what, self.errors[0]))
            for line in self.lines:
                item = line
                if line.startswith("{"):
                    try:
                        item = json.loads(line)
                    except ValueError:
                        pass
                if test(item):
                    return item
            time.sleep(0.05)
        raise Failure("timed out waiting for " + what)

    def wait_event(self, what, **fields):
        return self.wait_for(what, lambda e: isinstance(e, dict) and all(e.get(k) == v for k, v in fields.items()))

    def evaluate(self, expression):
        result = self.b.page("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure("evaluating %s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def control(self, name, timeout=15):
        """A control's centre in CSS pixels, once it stands still (panels slide in)."""
        expression = """(() => {
            const at = Module.ccall('TolvaneControlCenter', 'string', ['string'], [%s]);
            if (!at) return null;
            const [x, y] = at.split(' ').map(Number);
            const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
            return [r.left + x * r.width / c.width, r.top + (c.height - y) * r.height / c.height];
        })()""" % json.dumps(name)
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            at = self.evaluate(expression)
            if at and last and abs(at[0] - last[0]) < 0.5 and abs(at[1] - last[1]) < 0.5:
                return at
            last = at
            time.sleep(0.25)
        raise Failure("control %s is not on screen" % name)

    def touch(self, x, y, hold=0.08):
        point = [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.b.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        time.sleep(hold)
        self.b.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self, path=None):
        data = base64.b64decode(self.b.page("Page.captureScreenshot", format="png")["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return data

    def synced(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.evaluate("!!Module.tolvaneSync && !Module.tolvaneSync.running && !Module.tolvaneSync.again"):
                return
            time.sleep(0.1)
        raise Failure("the browser's storage was not synced")


# ---- serving build-web ----------------------------------------------------------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json"})

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


# ---- pictures -------------------------------------------------------------------------------

def read_png(data):
    """8-bit RGB or RGBA, not interlaced (what Chromium and the game write) -> (w, h, rgb rows)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise Failure("unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row) if channels == 3 else bytes(b for j, b in enumerate(row) if j % 4 != 3))
        previous = row
    return width, height, rows


def blocks(picture, across=27, down=48):
    """The picture's mean colour in a grid of blocks: small shifts and edge smoothing drop out."""
    width, height, rows = picture
    out = []
    for by in range(down):
        for bx in range(across):
            total, count = [0, 0, 0], 0
            for y in range(by * height // down, (by + 1) * height // down, 2):
                row = rows[y]
                for x in range(bx * width // across, (bx + 1) * width // across, 2):
                    total[0] += row[3 * x]
                    total[1] += row[3 * x + 1]
                    total[2] += row[3 * x + 2]
                    count += 1
            out.append([t / max(count, 1) for t in total])
    return out


def compare(web, desktop):
    """Mean and worst difference of the block colours, 0..255."""
    a, b = blocks(web), blocks(desktop)
    diffs = [sum(abs(p - q) for p, q in zip(x, y)) / 3 for x, y in zip(a, b)]
    return sum(diffs) / len(diffs), max(diffs)


# ---- the visits -----------------------------------------------------------------------------

def address(base, args):
    return base + "index.html?nosw&args=" + "+".join(args)


def first_frame(page):
    line = page.wait_for("the first frame", lambda l: isinstance(l, str) and l.startswith("tolvane: first frame"))
    return float(line.split()[-2])


def home(page):
    """Waits for Home; a first visit in a window asks for a rating once: later, by touch."""
    page.wait_event("Home", event="view", name="HomeView")
    time.sleep(0.5)
    if any(e.get("event") == "rating_prompt" for e in page.traces()):
        x, y = page.control("DialogLater")
        page.touch(x, y)
        page.wait_event("the rating prompt's answer", event="rating_answer", answer="later")
    time.sleep(1.5)


SOUND = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"


def sound_becomes(page, state):
    deadline = time.time() + 5
    while page.evaluate(SOUND) != state and time.time() < deadline:
        time.sleep(0.1)
    return page.evaluate(SOUND)


def play_by_touch(page, shots=None):
    """Home -> PLAY -> the free environment -> a level, and one held touch; by real touches."""
    x, y = page.control("PlayButton")
    page.touch(x, y)
    page.wait_event("the button PLAY", event="button", name="PlayButton")
    page.wait_event("the environment picker", event="view", name="EnvironmentView")
    x, y = page.control("EnvGrass")
    page.touch(x, y)
    page.wait_event("the level", event="state", state="Ingame_Playing")
    time.sleep(1.5)  # the camera settles on the first pillar
    width, height = page.evaluate("[innerWidth, innerHeight]")
    page.touch(width / 2, height * 0.6, hold=0.45)
    verdict = page.wait_event("the road's verdict", event="verdict")
    time.sleep(0.35)
    if shots:
        page.screenshot(shots)
    return verdict


def autoplay_level(page, shots=None):
    page.wait_event("the end screen", event="view", name="EndGameView")
    if shots:
        time.sleep(1.2)
        page.screenshot(shots)
    claim = page.wait_event("the claim", event="claim")
    page.wait_for("the end of the run", lambda l: l == "tolvane: exit 0")
    page.synced()
    return claim


def shown_level(page):
    return page.wait_event("the stored level", event="text", name="CurrentLevel")["text"]


def run_test(folder, desktop):
    server, base = serve(folder)
    profile = tempfile.mkdtemp(prefix="tolvane-web-")
    work = tempfile.mkdtemp(prefix="tolvane-web-shots-")
    browser = Browser(profile)
    failures = []
    try:
        page = Page(browser, PHONE)
        # 1: a fresh visit, played by touch.
        page.visit(address(base, ["--trace", "--seed", "1"]))
        started = first_frame(page)
        print("web: first frame %.0f ms after the page was asked for" % started)
        first_level = shown_level(page)
        untouched = page.evaluate(SOUND)
        home(page)
        home_shot = page.screenshot(os.path.join(work, "web-home.png"))
        verdict = play_by_touch(page)
        print("web: a held touch laid a road: verdict %s" % verdict.get("kind"))
        sound = (untouched, sound_becomes(page, "running"))
        print("web: sound %s before the first touch, %s after the touches" % sound)
        if sound != ("suspended", "running"):
            failures.append("the sound did not start with the touches (%s, then %s)" % sound)
        # The page hidden (as the browser says it when the player switches away): sound stops.
        page.evaluate("Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
                      "document.dispatchEvent(new Event('visibilitychange'))")
        hidden_sound = sound_becomes(page, "suspended")
        print("web: sound %s while the page is hidden" % hidden_sound)
        if hidden_sound != "suspended":
            failures.append("the sound went on while the page was hidden (%s)" % hidden_sound)
        if page.errors:
            failures.append("page errors: %s" % page.errors)

        # 2: an autoplayed level to its claim, saved in the browser.
        page.visit(address(base, ["--trace", "--seed", "1", "--autoplay", "--levels", "1"]))
        claim = autoplay_level(page)
        print("web: autoplayed level claimed %s coins" % claim.get("coins"))

        # 3: a second visit shows the level the first ones reached.
        page.visit(address(base, ["--trace"]))
        second_level = shown_level(page)
        print("web: Home showed %r on the first visit, %r on the later one" % (first_level, second_level))
        if first_level != "LEVEL: 1" or second_level != "LEVEL: 2":
            failures.append("the saved level did not come back: %r, then %r" % (first_level, second_level))

        # Installable, and playable with the network gone once it has been opened.
        page.visit(base + "index.html?args=--trace")
        first_frame(page)
        page.evaluate("navigator.serviceWorker.ready.then(() => true)")
        problems = page.b.page("Page.getInstallabilityErrors").get("installabilityErrors", [])
        print("web: installability errors: %s" % ([p.get("errorId") for p in problems] or "none"))
        if problems:
            failures.append("the page cannot be installed: %s" % [p.get("errorId") for p in problems])
        server.shutdown()
        server.server_close()
        page.visit(base + "index.html?args=--trace")
        first_frame(page)
        page.wait_event("Home offline", event="view", name="HomeView")
        print("web: with the server gone the page started again from its offline copy")

        # Home beside the desktop's, drawn at the same size.
        shot = os.path.join(work, "desktop-home.png")
        data = os.path.join(work, "desktop-data")
        run = subprocess.run([desktop, "--headless", "--seed", "1", "--data-dir", data, "--window", "540x960",
                              "--screenshot", "2:" + shot, "--seconds", "2.1"], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            raise Failure("the desktop's Home picture: %s exited %d: %s" % (desktop, run.returncode, run.stderr))
        with open(shot, "rb") as f:
            mean, worst = compare(read_png(home_shot), read_png(f.read()))
        print("web: Home against the desktop's: mean block difference %.1f, worst %.1f (of 255)" % (mean, worst))
        if mean > 6 or worst > 60:
            failures.append("Home differs from the desktop's (mean %.1f, worst %.1f); pictures in %s"
                            % (mean, worst, work))
    except Failure as e:
        failures.append(str(e))
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    for f in failures:
        print("web test: FAILED: " + f, file=sys.stderr)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
        print("web test: passed")
    return 1 if failures else 0


def run_shots(folder, out):
    os.makedirs(out, exist_ok=True)
    server, base = serve(folder)
    for size, tag in ((PHONE, "540x960"), (TALL_PHONE, "1080x2340")):
        profile = tempfile.mkdtemp(prefix="tolvane-web-")
        browser = Browser(profile)
        try:
            page = Page(browser, size)
            page.visit(address(base, ["--trace", "--seed", "1"]))
            home(page)
            page.screenshot(os.path.join(out, "home-%s.png" % tag))
            play_by_touch(page, os.path.join(out, "level-%s.png" % tag))
            page.visit(address(base, ["--trace", "--seed", "1", "--autoplay", "--levels", "1"]))
            autoplay_level(page, os.path.join(out, "end-%s.png" % tag))
        finally:
            browser.close()
            shutil.rmtree(profile, ignore_errors=True)
    server.shutdown()
    print("web: pictures in " + out)
    return 0


def run_bench(folder, frames):
    server, base = serve(folder)
    profile = tempfile.mkdtemp(prefix="tolvane-web-")
    browser = Browser(profile)
    try:
        page = Page(browser, PHONE)
        starts = []
        for _ in range(3):
            page.visit(address(base, ["--seed", "1"]))
            starts.append(first_frame(page))
        page.visit(base + "index.html?nosw&bench=%d&args=--seed+1+--autoplay" % frames)
        line = page.wait_for("the benchmark", lambda l: isinstance(l, str) and l.startswith("bench:"), timeout=600)
        print("web: start to first frame %s ms" % ", ".join("%.0f" % s for s in starts))
        print("web: " + line)
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "test":
        return run_test(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "shots":
        return run_shots(argv[2], argv[3])
    if len(argv) in (3, 4) and argv[1] == "bench":
        return run_bench(argv[2], int(argv[3]) if len(argv) == 4 else 1200)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
