#!/usr/bin/env python3
"""The web build played in headless Chromium, driven over its DevTools protocol.

usage: tests/web/browser_test.py [BUILD_WEB_DIR]   (default build-web; make web-test runs it)

Serves the page on 127.0.0.1, opens it with a fresh profile and checks, in order: the first frame
comes within 2 s of the navigation and the menu shows; real taps on Play and on level 1 load the
level; a finger held on the pickup's HOLD button fills the tank; a device-orientation override
reaches the game in the tilt steering mode; completing the level stores "maxLevels", and after a
reload the level 2 button is unlocked. The page's console must carry no error. Last, the logic of a
level frame is timed in the page (wasm) against the desktop program's own measure.

What the test does not do by touch (the consent answer, the start-up video, the full-screen ads,
the tutorial, the drive to the pickup, the delivery) it hands to the page as lines of the headless
runner's input script (tanker_run_script), timed in game seconds.
"""

import base64
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket  # Debian's python3-websocket

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from web_serve import make_server  # noqa: E402

FIRST_FRAME_BUDGET_MS = 2000
WIDTH, HEIGHT = 1024, 576


class Failure(Exception):
    pass


def find_chromium():
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise Failure("no chromium on PATH (scripts/setup --web installs it; CHROMIUM=path names another)")


class Browser:
    """Headless Chromium with a fresh profile, and a DevTools connection to its page."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="tanker-chromium-")
        args = [
            find_chromium(), "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
            "--autoplay-policy=no-user-gesture-required", f"--window-size={WIDTH},{HEIGHT}",
            f"--user-data-dir={self.profile}", "--remote-debugging-port=0", "about:blank",
        ]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to start as root otherwise
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.time() > deadline or self.process.poll() is not None:
                raise Failure("chromium did not open its DevTools port")
            time.sleep(0.1)
        port = int(open(port_file).read().split()[0])
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10))
        page = next(t for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.next_id = 0
        self.errors = []
        self.console = []
        for domain in ("Page", "Runtime", "Log"):
            self.send(f"{domain}.enable")

    def close(self):
        try:
            self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
            shutil.rmtree(self.profile, ignore_errors=True)

    def _event(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append(f"{params.get('type')}: {text}")
            if params.get("type") in ("error", "assert"):
                self.errors.append(f"console.{params['type']}: {text}")
        elif method == "Runtime.exceptionThrown":
            d = params.get("exceptionDetails", {})
            self.errors.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            e = params["entry"]
            self.errors.append(f"log ({e.get('source')}): {e.get('text')} {e.get('url', '')}")

    def send(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})
            self._event(message)

    def pump(self, seconds):
        """Takes the page's events for `seconds`."""
        end = time.time() + seconds
        while time.time() < end:
            self.ws.settimeout(max(0.01, end - time.time()))
            try:
                self._event(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(60)

    def eval(self, expression):
        r = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise Failure(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r.get("result", {}).get("value")

    def wait_for(self, expression, seconds, what):
        end = time.time() + seconds
        guarded = f"(function(){{try{{return ({expression});}}catch(e){{return null;}}}})()"
        while time.time() < end:
            value = self.eval(guarded)
            if value:
                return value
            self.pump(0.1)
        raise Failure(f"timed out after {seconds} s waiting for {what}")

    def screenshot(self):
        data = base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"])
        return decode_png(data)

    def tap(self, x, y, hold=0.1):
        point = [{"x": x, "y": y, "id": 1}]
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.pump(hold)
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def decode_png(data):
    """(width, height, rows of RGB(A) bytes) of an 8-bit RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("the screenshot is not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise Failure(f"unexpected PNG format depth {depth} colour {colour}")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def region_colours(shot, rect):
    """The distinct colours (to 1/16) and the mean colour of the screenshot inside rect."""
    width, height, channels, rows = shot
    x0, y0, w, h = (int(v) for v in rect)
    seen, total, n = set(), [0, 0, 0], 0
    for y in range(max(0, y0), min(height, y0 + h), 2):
        row = rows[y]
        for x in range(max(0, x0), min(width, x0 + w), 2):
            r, g, b = row[x * channels:x * channels + 3]
            seen.add((r >> 4, g >> 4, b >> 4))
            total[0] += r
            total[1] += g
            total[2] += b
            n += 1
    return seen, [t / max(n, 1) for t in total]


class Run:
    def __init__(self, browser, url):
        self.b, self.url = browser, url
        self.passed, self.failed = [], []

    def check(self, name, ok, detail=""):
        (self.passed if ok else self.failed).append(name)
        print(f"{'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail else ''}", flush=True)

    def script(self, lines):
        ok = self.b.eval(f"Module.ccall('tanker_run_script', 'number', ['string'], [{json.dumps(lines)}])")
        if ok != 1:
            raise Failure(f"the page refused the script lines {lines!r}")

    def trace(self):
        text = self.b.eval("FS.analyzePath('/trace.jsonl').exists ? "
                           "FS.readFile('/trace.jsonl', {encoding: 'utf8'}) : ''")
        return [json.loads(line) for line in text.splitlines() if line.strip()]

    def wait_trace(self, what, seconds, test):
        end = time.time() + seconds
        while time.time() < end:
            for e in self.trace():
                if test(e):
                    return e
            self.b.pump(0.25)
        raise Failure(f"timed out after {seconds} s waiting for {what}")

    def element(self, name, seconds=20):
        """The element's rectangle on the page once it shows at its full size (its tween done)."""
        query = f"JSON.parse(Module.ccall('tanker_element_rect', 'string', ['string'], ['{name}']))"
        end = time.time() + seconds
        last = None
        while time.time() < end:
            rect = self.b.wait_for(query, max(1, end - time.time()), f"the element {name}")
            if rect[2] > 0 and rect[3] > 0 and rect == last:
                return rect
            last = rect
            self.b.pump(0.3)
        raise Failure(f"the element {name} did not settle on the page")

    def tap_element(self, name, hold=0.1):
        x, y, w, h = self.element(name)
        self.b.tap(x + w / 2, y + h / 2, hold)

    def open(self):
        self.b.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.b.send("Page.navigate", url=self.url)

    def first_frame_and_menu(self):
        self.open()
        at = self.b.wait_for("Module.tankerFirstFrameAt", 30, "the first frame")
        self.check("first frame within 2 s of the navigation", at <= FIRST_FRAME_BUDGET_MS, f"{at:.0f} ms")
        self.first_frame_ms = at
        # The consent question, then the start-up video, as a player answers them.
        self.script('{"t": 0.3, "tap": "ConsentAccept"}\n{"t": 1.0, "call": "VideoAdsSettings.SkipVideo"}\n')
        play = self.element("PlayButton", 30)
        self.b.pump(1.0)  # the menu's fade
        shot = self.b.screenshot()
        colours, mean = region_colours(shot, play)
        whole, _ = region_colours(shot, (0, 0, WIDTH, HEIGHT))
        self.check("the menu shows its Play button", len(colours) >= 3 and max(mean) > 40 and len(whole) > 20,
                   f"{len(colours)} colours, mean {[round(m) for m in mean]} in {play}")

    def into_level_1(self):
        self.tap_element("PlayButton")
        self.tap_element("Level1Button")
        self.wait_trace("level 1", 40, lambda e: e.get("kind") == "scene" and e.get("index") == 1)
        self.check("taps on Play and level 1 load the level", True)
        # The level's full-screen ad, then its goal panel gives way to the tutorial, closed by a tap.
        self.script('{"t": 0.5, "tap": "AdClose"}\n')
        self.wait_trace("the tutorial", 30, lambda e: e.get("kind") == "active" and
                        e.get("object") == "TutorialPanel" and e.get("value") is True)
        self.tap_element("CloseTutorialButton")
        self.wait_trace("the driving controls", 20, lambda e: e.get("kind") == "active" and
                        e.get("object") == "InGame" and e.get("value") is True)

    def headings(self):
        return [e["heading"] for e in self.trace() if e.get("kind") == "truck"]

    def turn_with_tilt(self, gamma, seconds):
        """The truck's change of heading (degrees) while the phone is turned by `gamma`."""
        self.b.send("DeviceOrientation.setDeviceOrientationOverride", alpha=0, beta=0, gamma=gamma)
        self.wait_trace(f"the tilt {gamma} to reach the game", 20, lambda e: e.get("kind") == "tilt" and
                        abs(e.get("x", 0) - math.sin(math.radians(gamma))) < 0.02)
        before = self.headings()[-1]
        self.b.pump(seconds)
        after = self.headings()[-1]
        return (after - before + 180) % 360 - 180

    def tilt_steers(self):
        # The tilt mode (wheel -> buttons -> tilt), a little speed, then the phone turned one way and
        # the other: the truck turns with it.
        self.script('{"t": 0.1, "call": "UIController.SwitchSteering"}\n'
                    '{"t": 0.2, "call": "UIController.SwitchSteering"}\n{"t": 0.3, "key": "W", "down": true}\n')
        mode = self.wait_trace("the tilt mode", 10, lambda e: e.get("kind") == "active" and
                               e.get("object") == "tilt" and e.get("value") is True)
        self.b.pump(1.5)
        right = self.turn_with_tilt(30, 1.5)
        left = self.turn_with_tilt(-30, 1.5)
        self.b.send("DeviceOrientation.setDeviceOrientationOverride", alpha=0, beta=0, gamma=0)
        self.script('{"t": 0.0, "key": "W", "down": false}\n{"t": 0.1, "call": "UIController.SwitchSteering"}\n')
        self.b.pump(1.0)
        self.check("a device-orientation override steers the truck in the tilt mode",
                   mode is not None and right * left < 0 and min(abs(right), abs(left)) > 2,
                   f"heading {right:+.1f} deg turned one way, {left:+.1f} deg the other")

    def hold_fills_the_tank(self):
        # The bot drives to the pickup by road; the finger on HOLD is the test's.
        self.script('{"t": 0.1, "driveTo": "PickupStation"}\n')
        # The wait is generous: on a loaded machine the page's frames come slower than real time.
        self.wait_trace("the pickup to accept the truck", 180,
                        lambda e: e.get("kind") == "station" and e.get("event") == "accepted")
        x, y, w, h = self.element("OilButton", 20)
        self.b.pump(0.5)
        point = [{"x": x + w / 2, "y": y + h / 2, "id": 7}]
        self.b.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        try:
            filled = self.wait_trace("the tank to fill", 40,
                                     lambda e: e.get("kind") == "station" and e.get("event") == "filled")
            self.level_shot = self.b.screenshot()
        finally:
            self.b.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.check("a finger on HOLD fills the tank", filled is not None)

    def complete_and_reload(self):
        # The bot serves the delivery point, which completes the level.
        self.script('{"t": 0.5, "driveTo": "DeliveryStation"}\n{"t": 0.5, "hold": "DeliverButton"}\n')
        stored = self.wait_trace("maxLevels to be stored", 120,
                                 lambda e: e.get("kind") == "store" and e.get("key") == "maxLevels")
        self.b.wait_for("Module.tankerStoreSync.writes > 0 && !Module.tankerStoreSync.busy", 20,
                        "the store to reach IndexedDB")
        self.check("completing level 1 stores maxLevels = 2", stored.get("value") == 2, str(stored))
        self.open()
        self.b.wait_for("Module.tankerFirstFrameAt", 30, "the first frame after the reload")
        self.script('{"t": 1.0, "call": "VideoAdsSettings.SkipVideo"}\n')
        self.tap_element("PlayButton")
        opened = self.wait_trace("the level 2 button to open", 20, lambda e: e.get("kind") == "interactable" and
                                 e.get("object") == "Level2Button" and e.get("value") is True)
        self.check("after a reload the level 2 button is unlocked", opened is not None)

    def benchmark(self, native):
        """Level 1's logic per frame in the page against the desktop program, in ms."""
        def page_run(seconds):
            return self.b.eval(f"Module.ccall('tanker_bench_level', 'number', ['number'], [{seconds}])")
        runs = [(page_run(BENCH_SHORT), page_run(BENCH_LONG)) for _ in range(2)]
        if any(short < 0 or long < 0 for short, long in runs):
            raise Failure("the page's headless level run failed")
        web = min(long - short for short, long in runs) / ((BENCH_LONG - BENCH_SHORT) * 60)
        ratio = web / native if native > 0 else None
        detail = f"wasm {web:.3f} ms, native {native:.3f} ms" + (f", {ratio:.2f} x" if ratio else "")
        # Printed for the record (a figure, not a check): both runs close the tutorial, so both time
        # frames of play.
        print(f"figures: level frame logic {detail}", flush=True)
        return web


BENCH_SHORT, BENCH_LONG = 5, 245  # seconds of game time; the difference cancels start-up and loading


def native_level_frame_ms():
    """The desktop program's level 1 logic per frame (ms), measured as the page measures itself."""
    exe = os.path.join(ROOT, os.environ.get("TANKER_BUILD", "build"), "tanker-run")
    if not os.path.exists(exe):
        raise Failure(f"no {exe} to compare with (make build)")

    def timed(seconds):
        with tempfile.TemporaryDirectory() as data:
            # The tutorial closed at 2.5 s, as the page's run closes it: frames of play are timed.
            script = os.path.join(data, "close-tutorial.jsonl")
            with open(script, "w") as f:
                f.write('{"t": 2.5, "tap": "CloseTutorialButton"}\n')
            start = time.perf_counter()
            subprocess.run([exe, "--headless", "--scene", "1", "--until", str(seconds), "--data-dir", data,
                            "--script", script], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return (time.perf_counter() - start) * 1000

    best = min(timed(BENCH_LONG) - timed(BENCH_SHORT) for _ in range(2))
    return best / ((BENCH_LONG - BENCH_SHORT) * 60)


def download_size(build):
    """Bytes of the page's files once gzipped, as a server would send them."""
    total = 0
    for name in ("tanker-run.html", "tanker-run.js", "tanker-run.wasm", "tanker-run.data",
                 "recast-navigation.wasm.js", "recast-navigation.wasm.wasm"):
        with open(os.path.join(build, name), "rb") as f:
            total += len(zlib.compress(f.read(), 9))
    return total


def save_png(path, shot):
    """Writes a decoded screenshot back out as an RGB PNG (the README's picture)."""
    width, height, channels, rows = shot
    raw = b"".join(b"\0" + bytes(b for i, b in enumerate(row) if channels == 3 or i % 4 != 3) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web"))
    if not os.path.exists(os.path.join(build, "tanker-run.html")):
        print(f"browser_test: no {build}/tanker-run.html; run make web first", file=sys.stderr)
        return 2
    server = make_server(build, "127.0.0.1", 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    url = f"http://127.0.0.1:{port}/tanker-run.html?arg=--trace&arg=/trace.jsonl&arg=--trace-truck"
    browser = Browser()
    run = Run(browser, url)
    try:
        run.first_frame_and_menu()
        run.into_level_1()
        run.tilt_steers()
        run.hold_fills_the_tank()
        run.complete_and_reload()
        browser.pump(0.5)
        run.check("the page's console carries no error", not browser.errors, "; ".join(browser.errors[:5]))
        if os.environ.get("TANKER_WEB_SHOT"):
            save_png(os.environ["TANKER_WEB_SHOT"], run.level_shot)
        run.benchmark(native_level_frame_ms())
        print(f"figures: first frame {run.first_frame_ms:.0f} ms after navigation; download "
              f"{download_size(build) / 1e6:.2f} MB gzip", flush=True)
    except (Failure, websocket.WebSocketException, OSError) as e:
        run.check("the browser run went through", False, str(e))
        for line in browser.console[-15:]:
            print("  console", line)
        for line in browser.errors[:10]:
            print("  error", line)
    finally:
        browser.close()
        server.shutdown()
    print(f"{len(run.passed)} passed, {len(run.failed)} failed")
    return 0 if not run.failed else 1


if __name__ == "__main__":
    sys.exit(main())
