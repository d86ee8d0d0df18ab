#!/usr/bin/env python3
"""The web build played in headless Chromium as a phone, driven over its DevTools protocol.

usage: tests/web/browser_test.py [BUILD_WEB_DIR]   (default build-web; make web-test runs it)

Serves the page on 127.0.0.1 and opens it with a fresh profile as a phone held in landscape (844 x
390 CSS pixels at a device pixel ratio of 3, touch only, a mobile user agent, and no autoplay flag),
then checks, in order: the first frame comes within 2 s of the navigation; one tap (the consent
answer) starts the sound; the manifest is found and Chromium reports no installability errors; the
menu shows its Play button; the garage opens from it and closes with Back; a tap on Play makes the
page full screen; taps on level 1 load the level; every button of the menu, of the garage and of the
level's interface (wheel and buttons modes, pause panel) has a touch area of at least 44 x 44 CSS
pixels, the ones shown stay inside the screen without overlapping, and every text shown is at least
12 CSS pixels, at 844 x 390 and again on a 915 x 412 phone; hiding the page (another tab in front)
opens the pause panel and suspends the sound; held upright the page shows its "Turn your phone"
screen and the game stands still; a device-orientation override steers in the tilt mode; a finger
held on HOLD fills the tank; completing the level stores "maxLevels"; on the return visit Play can
be tapped within 4 s and the level 2 button is unlocked; with the server gone and the network off
the page starts again from its service worker; without IndexedDB the menu still comes, with the
game's notice that progress is not being saved. The page's console must carry no error. Last, the
logic of a level frame is timed in the page (wasm) against the desktop program's own measure.

What the test does not do by touch (the start-up video, the full-screen ads, the drive to the
pickup, the delivery) it hands to the page as lines of the headless runner's input script
(tanker_run_script), timed in game seconds.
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
PLAY_ON_RETURN_BUDGET_MS = 4000
WIDTH, HEIGHT = 844, 390  # a phone held in landscape, CSS pixels
PHONE = {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 3, "mobile": True,
         "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
# A larger phone in landscape, on which the button and text tables are checked too.
LARGER_PHONE = {"width": 915, "height": 412, "deviceScaleFactor": 3, "mobile": True,
                "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
UPRIGHT = {"width": HEIGHT, "height": WIDTH, "deviceScaleFactor": 3, "mobile": True,
           "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
MOBILE_UA = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
             "Chrome/120.0.0.0 Mobile Safari/537.36")
FINGER, SMALLEST_TEXT = 44, 12  # CSS pixels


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
            f"--window-size={WIDTH},{HEIGHT}",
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
        self.target_id = page["id"]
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

    def screenshot(self, css_scale=None):
        """The page as a decoded PNG; with css_scale 1, one pixel per CSS pixel (small files)."""
        params = {"format": "png"}
        if css_scale:
            size = self.eval("[innerWidth, innerHeight]")
            params["clip"] = {"x": 0, "y": 0, "width": size[0], "height": size[1], "scale": css_scale}
        data = base64.b64decode(self.send("Page.captureScreenshot", **params)["data"])
        return decode_png(data)

    def as_phone(self, metrics):
        self.send("Emulation.setDeviceMetricsOverride", **metrics)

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


def overlap(a, b):
    """The area two [x, y, w, h] rectangles share."""
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return max(0, w) * max(0, h)


class Run:
    def __init__(self, browser, url):
        self.b, self.url = browser, url
        self.passed, self.failed = [], []
        self.shots = {}
        self.figures = []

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

    def wait_trace(self, what, seconds, test, since=0):
        """The first trace event from index `since` on that passes `test`, waited for."""
        end = time.time() + seconds
        while time.time() < end:
            for e in self.trace()[since:]:
                if test(e):
                    return e
            self.b.pump(0.25)
        raise Failure(f"timed out after {seconds} s waiting for {what}")

    def wait_active(self, name, value, seconds, what):
        return self.wait_active_since(name, value, seconds, what, 0)

    def wait_active_since(self, name, value, seconds, what, since):
        return self.wait_trace(what, seconds, lambda e: e.get("kind") == "active" and e.get("object") == name and
                               e.get("value") is value, since)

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

    def elements(self):
        return json.loads(self.b.eval("Module.ccall('tanker_elements', 'string', [], [])"))

    def open(self):
        self.b.as_phone(PHONE)
        self.b.send("Emulation.setUserAgentOverride", userAgent=MOBILE_UA)
        self.b.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.b.send("Page.navigate", url=self.url)

    def audio_state(self):
        return self.b.eval("Module.tankerAudioContext() ? Module.tankerAudioContext().state : 'none'")

    def first_frame_and_menu(self):
        self.open()
        at = self.b.wait_for("Module.tankerFirstFrameAt", 30, "the first frame")
        self.check("first frame within 2 s of the navigation", at <= FIRST_FRAME_BUDGET_MS, f"{at:.0f} ms")
        self.first_frame_ms = at
        # One tap, the consent answer, as a player gives it: the sound must start with it.
        before = self.audio_state()
        self.tap_element("ConsentAccept")
        self.b.wait_for("Module.tankerAudioContext() && Module.tankerAudioContext().state === 'running'", 5,
                        "the sound to start after one tap")
        self.check("one tap starts the sound (no autoplay flag)", before != "running",
                   f"{before} before the tap, running after it")
        self.skip_start_up_video()
        play = self.element("PlayButton", 30)
        self.b.pump(1.0)  # the menu's fade
        shot = self.b.screenshot()
        colours, mean = region_colours(shot, [v * 3 for v in play])
        whole, _ = region_colours(shot, (0, 0, WIDTH * 3, HEIGHT * 3))
        self.check("the menu shows its Play button", len(colours) >= 3 and max(mean) > 40 and len(whole) > 20,
                   f"{len(colours)} colours, mean {[round(m) for m in mean]} in {play}")
        manifest = self.b.send("Page.getAppManifest")
        errors = self.b.send("Page.getInstallabilityErrors").get("installabilityErrors", [])
        self.check("the manifest is found and Chromium sees no installability errors",
                   manifest.get("url", "").endswith("tanker-run.webmanifest") and not manifest.get("errors") and
                   not errors, f"{manifest.get('url')}; {errors or 'no errors'}")

    def skip_start_up_video(self):
        """A first visit's start-up video, skipped once it plays (as its skip control does)."""
        self.wait_trace("the start-up video", 30, lambda e: e.get("kind") == "video" and e.get("event") == "started")
        self.script('{"t": 0.1, "call": "VideoAdsSettings.SkipVideo"}\n')

    def button_table(self, where, all_of_scene, panel=None):
        """Every button's touch area against a finger; the shown ones inside the screen, apart. With
        `panel`, only the buttons and texts on that panel count as shown: it covers what is under it."""
        view = self.b.eval("[innerWidth, innerHeight]")
        table = self.elements()
        on_panel = (lambda e: f"/{panel}/" in "/" + e["path"]) if panel else (lambda e: True)
        small, outside, crossing, checked = [], [], [], 0
        shown = []
        for e in table["elements"]:
            rest = e["rest"]
            if rest[2] >= view[0] and rest[3] >= view[1]:
                continue  # a modal panel's backdrop, which takes every press around its panel
            if all_of_scene or e["shown"]:
                checked += 1
                w, h = e["touch"][2], e["touch"][3]
                if w < FINGER - 0.05 or h < FINGER - 0.05:
                    small.append(f"{e['name']} {w:.0f}x{h:.0f}")
                # Where it sits once shown (its panel open), and where it is now.
                for r in (e["rest"], e["rect"]) if e["shown"] else (e["rest"],):
                    if r[0] < -0.5 or r[1] < -0.5 or r[0] + r[2] > view[0] + 0.5 or r[1] + r[3] > view[1] + 0.5:
                        outside.append(e["name"])
                        break
            if e["shown"] and on_panel(e):
                shown.append(e)
        texts = [t for t in json.loads(self.b.eval("Module.ccall('tanker_texts', 'string', [], [])")) if on_panel(t)]
        for i, a in enumerate(shown):
            for b in shown[i + 1:]:
                if overlap(a["rect"], b["rect"]) > 1:
                    crossing.append(f"{a['name']}/{b['name']}")
            # Nor over a text that is not its own label (one inside it).
            for t in texts:
                r, own = t["rect"], a["rect"]
                inside = (r[0] >= own[0] - 1 and r[1] >= own[1] - 1 and r[0] + r[2] <= own[0] + own[2] + 1 and
                          r[1] + r[3] <= own[1] + own[3] + 1)
                if t["name"] != a["name"] and not inside and overlap(own, r) > 1:
                    crossing.append(f"{a['name']}/{t['name']} ({t['text'][:16]})")
        print(f"  {where}: {checked} buttons at interface scale {table['scale']}, view {view[0]}x{view[1]}: " +
              ", ".join(f"{e['name']} {e['touch'][2]:.0f}x{e['touch'][3]:.0f}" for e in shown), flush=True)
        self.check(f"{where}: every button's touch area is at least {FINGER} x {FINGER}", checked > 0 and not small,
                   ", ".join(small) or f"{checked} buttons")
        self.check(f"{where}: the buttons are inside the screen and those shown apart", not outside and not crossing,
                   "; ".join(outside + crossing) or f"{len(shown)} shown")
        tiny = [f"{t['name']} ({t['text'][:20]}) {t['size']:.1f}" for t in texts if t["size"] < SMALLEST_TEXT - 0.05]
        self.check(f"{where}: every text shown is at least {SMALLEST_TEXT} CSS pixels", texts and not tiny,
                   ", ".join(tiny) or f"{len(texts)} texts, the smallest "
                   f"{min(t['size'] for t in texts):.1f}" if texts else "no texts")

    def button_tables(self, where, all_of_scene, panel=None):
        """The button and text table at 844 x 390, then on the larger phone, then back."""
        self.button_table(where, all_of_scene, panel)
        self.b.as_phone(LARGER_PHONE)
        try:
            self.b.wait_for(f"innerWidth === {LARGER_PHONE['width']}", 5, "the larger phone's page")
            self.b.pump(0.5)  # the game's window follows the page's size at its next frames
            self.button_table(f"{where} at {LARGER_PHONE['width']} x {LARGER_PHONE['height']}", all_of_scene, panel)
        finally:
            self.b.as_phone(PHONE)
            self.b.pump(0.5)

    def the_garage(self):
        """The garage from the menu: its buttons and texts on both phones, then Back."""
        self.tap_element("GarageButton")
        self.wait_trace("the garage", 10, lambda e: e.get("kind") == "tween" and e.get("object") == "GaragePanel" and
                        e.get("open") is True)
        self.b.pump(0.5)
        self.button_tables("the garage", False, "GaragePanel")
        self.tap_element("GarageBackButton")
        self.wait_trace("the garage to close", 10, lambda e: e.get("kind") == "tween" and
                        e.get("object") == "GaragePanel" and e.get("open") is False)
        self.b.pump(0.5)

    def play_goes_full_screen(self):
        self.button_tables("the menu", True)
        self.the_garage()
        self.tap_element("PlayButton")
        full = self.b.wait_for("!!document.fullscreenElement", 5, "full screen after the tap on Play")
        self.check("a tap on Play makes the page full screen", bool(full))

    def into_level_1(self):
        self.tap_element("Level1Button")
        self.wait_trace("level 1", 40, lambda e: e.get("kind") == "scene" and e.get("index") == 1)
        self.check("taps on Play and level 1 load the level", True)
        # The level's full-screen ad comes first; the tutorial opens behind it, then the ad is closed
        # and the tutorial closed by a tap.
        self.wait_trace("the tutorial", 30, lambda e: e.get("kind") == "tween" and
                        e.get("object") == "TutorialPanel" and e.get("open") is True)
        self.script('{"t": 0.1, "tap": "AdClose"}\n')
        self.b.pump(0.5)
        self.tap_element("CloseTutorialButton")
        self.wait_active("InGame", True, 20, "the driving controls")
        self.b.pump(1.0)
        self.button_tables("the level, wheel mode", True)
        self.shots["web.png"] = self.b.screenshot(css_scale=1 / 3)
        self.tap_element("SteeringModeButton")
        self.wait_active("LeftRightCarControllers", True, 10, "the buttons mode")
        self.b.pump(0.5)
        self.button_tables("the level, buttons mode", False)

    def hidden_page_pauses(self):
        tab = self.b.send("Target.createTarget", url="about:blank")["targetId"]
        try:
            self.b.wait_for("document.hidden", 10, "the page to be hidden behind another tab")
            self.b.pump(0.5)
            sound = self.audio_state()
        finally:
            self.b.send("Target.closeTarget", targetId=tab)
            self.b.send("Target.activateTarget", targetId=self.b.target_id)
        self.b.wait_for("!document.hidden", 10, "the page to be shown again")
        opened = self.wait_trace("the pause panel", 20, lambda e: e.get("kind") == "tween" and
                                 e.get("object") == "PausePanel" and e.get("open") is True)
        self.b.pump(0.6)
        self.check("hiding the page opens the pause panel and suspends the sound",
                   opened is not None and sound == "suspended", f"sound {sound} while hidden")
        self.button_tables("the pause panel", False)
        self.tap_element("ResumeButton")
        self.wait_trace("play to resume", 10, lambda e: e.get("kind") == "tween" and
                        e.get("object") == "PausePanel" and e.get("open") is False)

    def upright_shows_the_hint(self):
        self.b.as_phone(UPRIGHT)
        try:
            hint = self.b.wait_for("document.body.classList.contains('portrait') && "
                                   "getComputedStyle(document.getElementById('turn')).display === 'flex' && "
                                   "[document.getElementById('turn').innerText, parseFloat(getComputedStyle("
                                   "document.getElementById('turn')).fontSize)]", 10, "the turn hint")
            self.b.pump(1.0)
            before = len(self.trace())
            self.b.pump(1.0)
            still = len(self.trace()) == before  # every frame of play traces the truck
            self.shots["web-portrait.png"] = self.b.screenshot(css_scale=1 / 3)
        finally:
            self.b.as_phone(PHONE)
        self.check("held upright, the page shows its turn hint and the game stands still",
                   "Turn your phone" in hint[0] and hint[1] >= 16 and still,
                   f"{hint[0].splitlines()[0]!r} at {hint[1]:.0f} px; {'no frames' if still else 'frames ran'}")
        self.b.wait_for("!document.body.classList.contains('portrait')", 10, "landscape again")
        self.wait_trace("the pause panel under the hint", 20, lambda e: e.get("kind") == "tween" and
                        e.get("object") == "PausePanel" and e.get("open") is True)
        self.b.pump(0.6)
        self.tap_element("ResumeButton")
        self.wait_active("InGame", True, 10, "play again")

    def headings(self):
        return [e["heading"] for e in self.trace() if e.get("kind") == "truck"]

    def turn_with_tilt(self, beta, seconds):
        """The truck's change of heading (degrees) while the phone, held in landscape, is turned by
        `beta` (its front-back axis, which runs along the screen's width held this way)."""
        self.b.send("DeviceOrientation.setDeviceOrientationOverride", alpha=0, beta=beta, gamma=0)
        self.wait_trace(f"the tilt {beta} to reach the game", 20, lambda e: e.get("kind") == "tilt" and
                        abs(e.get("x", 0) - math.sin(math.radians(beta))) < 0.02)
        before = self.headings()[-1]
        self.b.pump(seconds)
        after = self.headings()[-1]
        return (after - before + 180) % 360 - 180

    def tilt_steers(self):
        # From the buttons mode a tap on MODE is the tilt mode; a little speed, then the phone turned
        # one way and the other: the truck turns with it.
        self.tap_element("SteeringModeButton")
        mode = self.wait_active("tilt", True, 10, "the tilt mode")
        self.script('{"t": 0.1, "key": "W", "down": true}\n')
        self.b.pump(1.5)
        right = self.turn_with_tilt(30, 1.5)
        left = self.turn_with_tilt(-30, 1.5)
        self.b.send("DeviceOrientation.setDeviceOrientationOverride", alpha=0, beta=0, gamma=0)
        self.script('{"t": 0.0, "key": "W", "down": false}\n{"t": 0.1, "call": "UIController.SwitchSteering"}\n')
        self.b.pump(1.0)
        self.check("a device-orientation override steers the truck in the tilt mode",
                   mode is not None and right * left < 0 and min(abs(right), abs(left)) > 2,
                   f"heading {right:+.1f} deg turned one way, {left:+.1f} deg the other")

    def drive_to_the_pickup(self):
        """The bot drives to the pickup by road: the station's `accepted` event, or the failed
        level's trace (its pedestrian hits and the bot's last events) when the drive ends in one."""
        since = len(self.trace())
        self.script('{"t": 0.1, "driveTo": "PickupStation"}\n')
        # The wait is generous: on a loaded machine the page's frames come slower than real time.
        end = self.wait_trace("the pickup to accept the truck", 180, lambda e: (
            e.get("kind") == "station" and e.get("event") == "accepted") or (
            e.get("kind") == "tween" and e.get("object") == "LevelFailedPanel" and e.get("open") is True),
            since)
        if end.get("kind") == "station":
            return None
        # The failed panel's sentence says why ("A pedestrian was run over.", "Time is up.", ...).
        return [e for e in self.trace()[since:] if e.get("kind") in ("pedestrian", "bot", "station") or (
            e.get("kind") == "text" and str(e.get("value", "")).endswith("."))][-8:]

    def hold_fills_the_tank(self):
        # The finger on HOLD is the test's; the bot only brings the truck to the pickup. At a loaded
        # machine's few frames a second its drive can end at a pedestrian, which fails the level:
        # that is said, and the level restarted for a second drive.
        failed = self.drive_to_the_pickup()
        if failed is not None:
            print("  note: the bot's drive to the pickup failed the level; its last events:")
            for event in failed:
                print("    trace", json.dumps(event))
            since = len(self.trace())
            self.script('{"t": 0.5, "call": "UIController.RestartLevel"}\n')
            self.wait_trace("the level to load again", 40,
                            lambda e: e.get("kind") == "scene" and e.get("index") == 1, since)
            # A restarted level 1 opens its tutorial again, behind the level's full-screen ad.
            self.wait_trace("the tutorial again", 30, lambda e: e.get("kind") == "tween" and
                            e.get("object") == "TutorialPanel" and e.get("open") is True, since)
            self.script('{"t": 0.1, "tap": "AdClose"}\n')
            self.b.pump(0.5)
            self.tap_element("CloseTutorialButton")
            self.wait_active_since("InGame", True, 20, "the driving controls again", since)
            failed = self.drive_to_the_pickup()
            if failed is not None:
                raise Failure("the bot's second drive to the pickup failed the level too: " +
                              "; ".join(json.dumps(e) for e in failed))
        x, y, w, h = self.element("OilButton", 20)
        self.b.pump(0.5)
        point = [{"x": x + w / 2, "y": y + h / 2, "id": 7}]
        self.b.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        try:
            filled = self.wait_trace("the tank to fill", 40,
                                     lambda e: e.get("kind") == "station" and e.get("event") == "filled")
        finally:
            self.b.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.check("a finger on HOLD fills the tank", filled is not None)

    def complete_and_return(self):
        # The bot serves the delivery point, which completes the level.
        self.script('{"t": 0.5, "driveTo": "DeliveryStation"}\n{"t": 0.5, "hold": "DeliverButton"}\n')
        stored = self.wait_trace("maxLevels to be stored", 120,
                                 lambda e: e.get("kind") == "store" and e.get("key") == "maxLevels")
        self.b.wait_for("Module.tankerStoreSync.writes > 0 && !Module.tankerStoreSync.busy", 20,
                        "the store to reach IndexedDB")
        self.check("completing level 1 stores maxLevels = 2", stored.get("value") == 2, str(stored))
        # The return visit: no start-up video, a short splash, Play at once.
        self.open()
        self.b.wait_for("Module.tankerFirstFrameAt", 30, "the first frame after the reload")
        ready = self.b.wait_for("(function () { var t = JSON.parse(Module.ccall('tanker_elements', 'string', [], "
                                "[])); var p = t.elements.find(function (e) { return e.name === 'PlayButton'; });"
                                " return p && p.shown && p.rect[2] > 0 && p.rect[2] === p.rest[2] && "
                                "performance.now(); })()", 30, "Play on the return visit")
        self.check(f"on a return visit Play can be tapped within {PLAY_ON_RETURN_BUDGET_MS / 1000:.0f} s",
                   ready <= PLAY_ON_RETURN_BUDGET_MS, f"{ready:.0f} ms after the navigation")
        self.figures.append(f"Play tappable {ready:.0f} ms after opening the page on a return visit")
        self.tap_element("PlayButton")
        opened = self.wait_trace("the level 2 button to open", 20, lambda e: e.get("kind") == "interactable" and
                                 e.get("object") == "Level2Button" and e.get("value") is True)
        self.check("after a reload the level 2 button is unlocked", opened is not None)

    def offline(self, server):
        """The network gone: the page starts from its service worker's copy."""
        self.b.wait_for("navigator.serviceWorker.getRegistration().then(function (r) { return r && r.active && "
                        "r.active.state === 'activated'; })", 30, "the service worker")
        server.shutdown()
        server.server_close()
        self.b.send("Network.enable")
        self.b.send("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                    uploadThroughput=-1)
        self.open()
        self.b.wait_for("Module.tankerFirstFrameAt", 30, "the first frame with the network off")
        self.element("PlayButton", 30)
        self.check("with the network off the page starts from its offline copy", True)

    def without_indexeddb(self):
        """A browser without IndexedDB: the game plays from memory and says so."""
        self.b.send("Page.addScriptToEvaluateOnNewDocument",
                    source="Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});")
        self.open()
        self.b.wait_for("Module.tankerFirstFrameAt", 30, "the first frame without IndexedDB")
        # Nothing was kept, so this is a first visit again: the consent question, the video.
        self.tap_element("ConsentAccept")
        self.skip_start_up_video()
        self.element("PlayButton", 30)
        notice = self.b.wait_for("(function () { var t = JSON.parse(Module.ccall('tanker_texts', 'string', [], []));"
                                 " var said = t.map(function (x) { return x.text; });"
                                 " return said.indexOf('Progress is not being saved') >= 0 && said; })()", 20,
                                 "the notice that progress is not being saved")
        reason = [t for t in notice if "browser" in t]
        self.check("without IndexedDB the menu comes, with the notice that progress is not being saved",
                   bool(reason), f"on screen: 'Progress is not being saved', {reason[0] if reason else 'no reason'!r}")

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
    """Bytes of the page's files as the server sends them to a browser (their Brotli copies)."""
    total = 0
    for name in ("tanker-run.html", "tanker-run.js", "tanker-run.wasm", "tanker-run.data",
                 "recast-navigation.wasm.js", "recast-navigation.wasm.wasm"):
        path = os.path.join(build, name)
        total += os.path.getsize(path + ".br" if os.path.exists(path + ".br") else path)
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
        run.play_goes_full_screen()
        run.into_level_1()
        run.hidden_page_pauses()
        run.upright_shows_the_hint()
        run.tilt_steers()
        run.hold_fills_the_tank()
        run.complete_and_return()
        browser.pump(0.5)
        run.check("the page's console carries no error", not browser.errors, "; ".join(browser.errors[:5]))
        run.offline(server)
        run.without_indexeddb()
        shots = os.environ.get("TANKER_WEB_SHOTS")
        if shots:
            for name, shot in run.shots.items():
                save_png(os.path.join(shots, name), shot)
        run.benchmark(native_level_frame_ms())
        print(f"figures: first frame {run.first_frame_ms:.0f} ms after navigation; download "
              f"{download_size(build) / 1e6:.2f} MB brotli; " + "; ".join(run.figures), flush=True)
    except (Failure, websocket.WebSocketException, OSError) as e:
        run.check("the browser run went through", False, str(e))
        try:
            events = [e for e in run.trace() if e.get("kind") not in ("truck", "tilt")]
            for event in events[-15:]:
                print("  trace", json.dumps(event))
        except (Failure, websocket.WebSocketException, OSError, ValueError):
            pass
        for line in browser.console[-15:]:
            print("  console", line)
        for line in browser.errors[:10]:
            print("  error", line)
    finally:
        browser.close()
        try:
            server.shutdown()
        except OSError:
            pass
    print(f"{len(run.passed)} passed, {len(run.failed)} failed")
    return 0 if not run.failed else 1


if __name__ == "__main__":
    sys.exit(main())
