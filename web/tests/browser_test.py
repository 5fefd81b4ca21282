#!/usr/bin/python3
"""The web page in headless Chromium, against the native headless runner.

Opens the page in headless Chromium (selenium and chromedriver) as a phone held in portrait
(384 x 700 points, two pixels a point, a touch screen), served as web/scripts/serve_web.py serves
it, on a fresh profile: the first start installs the page's service worker, which must then
control the page. Checks that the canvas fills the screen. Then plays one script twice, frame
for frame: with the native `salon --headless`, and on the page, whose clock the test holds and
advances a frame at a time, with real mouse, touch, key and history events. Taps land on
whole screen points, so the script is first moved onto the points the browser can touch and
both runs play that one. Checks that the page ran the same game: the same screens in the same
order, the same log lines (read from the browser's console, where the page forwards them),
the canvas close to the native picture at each `shot`, the saved picture offered as a
download; after a reload, the stored language read back from the browser's storage. Before
the reload, the page runs free for a moment: its clock must follow real time in whole 1/60 s
steps, and stand still while the tab is hidden.

Then the page as an installed app: a reload with the network switched off (DevTools' network
emulation) plays to the main menu in the stored language without one request reaching the
server; a new build served over the old one is fetched by its worker, takes over at the next
start, leaves only its own cache and keeps the store; the manifest is one Chromium accepts,
with icons of the sizes it names; on a 412 x 915 phone the canvas fills the screen, nothing
scrolls and a long press opens no menu. Prints the bytes of the first start and the times
from navigation to the splash's first frame, with and without the files cached.

Missing prerequisites (chromium, chromedriver, selenium, the page, the native program) fail
the test with a message that names them; nothing is skipped.
"""

import argparse
import base64
import functools
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

# The page's own server, imported from the source tree (which gets no bytecode cache).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import serve_web  # noqa: E402

DESIGN_W, DESIGN_H = 768, 1024
FRAME = 1.0 / 60
PHONE = {"width": 384, "height": 700, "pixelRatio": 2.0, "touch": True}
# A larger phone (the size of a common Android one) for the page's fit, scrolling and long press.
BIG_PHONE = {"width": 412, "height": 915, "deviceScaleFactor": 2.625, "mobile": True}
# The page's files, as web/page/finish_page.py lists them for the service worker.
PAGE_FILES = ["salon.html", "start.js", "salon.js", "salon.wasm", "salon.data", "sw.js",
              "manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]
# Differences per colour channel (0..255) between the page's canvas and the native picture,
# both shrunk to 48 x 64: the browser draws with WebGL, the runner with SDL's software
# renderer, so edges and blends differ a little; a missing or misplaced sprite differs a lot.
MEAN_TOLERANCE = 2.0
CELL_TOLERANCE = 40.0
NUMBER_TOLERANCE = 0.01  # a finger's fraction of the canvas, times the canvas, is not exact
GAME_TIMEOUT = 60.0  # seconds of real time for the page to get to a point of the game


def fail(message):
    print("web test: FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def check_prerequisites(args):
    missing = []
    for program, package in (("chromium", "chromium"), ("chromedriver", "chromium-driver")):
        if not shutil.which(program):
            missing.append(f"{program} (Debian package {package})")
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing.append("selenium for /usr/bin/python3 (Debian package python3-selenium)")
    if missing:
        fail("missing " + ", ".join(missing) + "; scripts/setup.sh installs them")
    for name in PAGE_FILES:
        if not os.path.isfile(os.path.join(args.page, name)):
            fail(f"the page {args.page}/{name} is missing; build the web preset")
    if not args.native or not os.access(args.native, os.X_OK):
        fail(f"the native program {args.native!r} is missing; build the release preset")


def parse_script(path):
    """The script's commands as (op, values, how) tuples, how being the comment's "(finger)"
    (a tap as a touch) or "(history)" (the back key as the browser's back); comments dropped."""
    commands = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line, _, comment = raw.partition("#")
            words = line.split()
            if not words:
                continue
            op, values = words[0], words[1:]
            if op not in ("wait", "tap", "back", "shot"):
                fail(f"{path}:{number}: the browser test plays only wait, tap, back and shot")
            how = next((m for m in ("finger", "history") if f"({m})" in comment), None)
            commands.append((op, values, how))
    return commands


def snap(commands, scale):
    """Each tap moved onto the nearest design point a whole CSS point of the canvas gives
    (scale: design points per CSS point across and down).

    Returns the commands with, for taps, (x, y) design values and the CSS point (cx, cy)
    from the canvas's top left."""
    snapped = []
    for op, values, how in commands:
        if op == "tap":
            mouse = how != "finger"
            cx, x = snap_axis(float(values[0]), scale[0], mouse)
            cy, y = snap_axis(DESIGN_H - float(values[1]), scale[1], mouse)
            values = [x, DESIGN_H - y, cx, cy]
        snapped.append((op, values, how))
    return snapped


def snap_axis(value, scale, mouse):
    """The whole CSS point nearest to the design value and the design value it gives. A
    finger's position is a fraction of the canvas; the mouse's is a whole canvas pixel (cut
    down), so for the mouse a point whose pixel lies next to a pixel's edge is passed over."""
    if not mouse:
        c = round(value / scale)
        return c, c * scale
    for c in sorted(range(round(value / scale) - 2, round(value / scale) + 3),
                    key=lambda c: abs(c * scale - value)):
        if 0.05 < (c * scale) % 1 < 0.95 or abs(scale - round(scale)) < 1e-9:
            return c, math.floor(c * scale)
    fail(f"no CSS point gives the design value {value} with the mouse")


def script_text(commands):
    lines = []
    for op, values, _ in commands:
        lines.append(f"tap {values[0]:g} {values[1]:g}" if op == "tap" else " ".join([op] + values))
    return "\n".join(lines) + "\n"


def run_native(args, script, data_dir, shots, trace):
    # Every host method exists, as on the page (where the desktop host's stand-ins answer).
    cmd = [args.native, "--headless", "--quiet", "--host", "all", "--device-language", "en",
           "--script", script,
           "--trace", trace, "--shots", shots, "--data-dir", data_dir, "--assets", args.assets]
    done = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        fail(f"the native run {' '.join(cmd)} failed ({done.returncode}): {done.stderr}")
    with open(trace, encoding="utf-8") as f:
        records = [json.loads(line) for line in f if line.strip()]
    return {
        "log": game_lines(r["text"] for r in records if r["kind"] == "log"),
        "warnings": warnings(r["text"] for r in records if r["kind"] == "log"),
        "scenes": [r["screen"] for r in records if r["kind"] == "scene"],
        "saved": [r["file"] for r in records if r["kind"] == "saved"],
    }


def game_lines(lines):
    """The game's own lines: engine warnings, the front ends' notes and the page's host
    stand-ins ("[host] ...") differ by platform."""
    return [l for l in lines if not l.startswith(("warning:", "salon:", "headless:", "[host] "))]


def warnings(lines):
    """The engine's warnings (a picture that does not load, a sound that does not play)."""
    return [l for l in lines if l.startswith("warning:")]


def same_line(a, b):
    """Equal, except that numbers may differ by NUMBER_TOLERANCE (touch positions)."""
    number = r"-?\d+(?:\.\d+)?"
    if re.sub(number, "#", a) != re.sub(number, "#", b):
        return False
    return all(abs(float(x) - float(y)) <= NUMBER_TOLERANCE
               for x, y in zip(re.findall(number, a), re.findall(number, b)))


def compare_lines(what, native, web):
    if len(native) != len(web) or not all(map(same_line, native, web)):
        fail(f"{what}: the page's log differs from the native run's\n  native: {native}\n"
             f"  web:    {web}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def page_folder(server):
    return server.page_folder


def serve(folder):
    server, served = serve_web.make_server(folder)
    server.page_folder = folder
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, served


# Shrinks the canvas and a native PNG (given as base64) to 48 x 64 and returns the mean
# difference per channel and the largest difference of one shrunk pixel's channel.
COMPARE_JS = """
const [png, done] = [arguments[0], arguments[arguments.length - 1]];
function shrink(source) {
  const c = document.createElement("canvas");
  c.width = 48; c.height = 64;
  const g = c.getContext("2d");
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = "high";
  g.drawImage(source, 0, 0, 48, 64);
  return g.getImageData(0, 0, 48, 64).data;
}
const now = shrink(document.getElementById("canvas"));
const img = new Image();
img.onload = () => {
  const ref = shrink(img);
  let sum = 0, n = 0, most = 0;
  for (let i = 0; i < now.length; i += 4)
    for (let k = 0; k < 3; k++) {
      const d = Math.abs(now[i + k] - ref[i + k]);
      sum += d; n++; most = Math.max(most, d);
    }
  done({mean: sum / n, cell: most});
};
img.onerror = () => done({error: "the native picture does not load"});
img.src = "data:image/png;base64," + png;
"""

CONSOLE_LINE = re.compile(r'^\S+ \d+:\d+ (".*")$', re.S)


class Page:
    def __init__(self, driver, url):
        self.driver = driver
        self.url = url
        self.frame = 0
        self.console = []

    def js(self, code, *args):
        return self.driver.execute_script(code, *args)

    def until(self, what, test):
        from selenium.common.exceptions import WebDriverException
        end = time.monotonic() + GAME_TIMEOUT
        while time.monotonic() < end:
            try:
                value = test()
            except WebDriverException:  # the page is between two documents (it reloads)
                value = None
            if value:
                return value
            time.sleep(0.01)
        what = what() if callable(what) else what
        fail(f"the page did not get to {what} in {GAME_TIMEOUT:.0f} s; its output: "
             f"{self.js('return window.Module && Module.salonLog')}")

    def open(self, reload=False):
        """Opens (or reloads) the page and waits for the game's first frame; returns the
        milliseconds from the navigation to that frame."""
        self.read_console()  # what came before belongs to the page before
        self.console = []
        if reload:
            self.driver.refresh()
        else:
            self.driver.get(self.url)
        self.until("the game's first screen",
                   lambda: self.js("return !!(window.Module && Module.salonSession &&"
                                   " Module.salonFrame !== undefined)"))
        self.frame = self.js("return Module.salonFrame")
        return self.js("return Module.salonFirstFrameAt")

    def worker(self):
        """The page's service worker as the page sees it: whether one controls the page,
        the registration's active and waiting workers' states, and the caches."""
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.getRegistration().then(async (reg) => done({
              controlled: !!navigator.serviceWorker.controller,
              active: reg && reg.active ? reg.active.state : null,
              waiting: reg && reg.waiting ? reg.waiting.state : null,
              caches: await caches.keys()}));""")

    def canvas_rect(self):
        return self.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                       " return [r.left, r.top, r.width, r.height, innerWidth, innerHeight];")

    def steps(self, n):
        """Lets the held game take n steps and waits until they are taken and drawn."""
        if n > 0:
            self.js("Module.salonAllowSteps(arguments[0])", n)
        self.frame += n
        self.until(f"frame {self.frame}", lambda: self.js("return Module.salonFrame") >= self.frame)
        frame = self.js("return Module.salonFrame")
        if frame != self.frame:
            fail(f"the held page took {frame - self.frame} steps more than it was given")

    def pointer(self, finger, cx, cy, down):
        """A finger or the mouse's left button goes down or up at the canvas's CSS point
        (cx, cy), as the browser's own input (DevTools' input events)."""
        left, top = self.canvas_rect()[:2]
        x, y = left + cx, top + cy
        if finger:
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": "touchStart" if down else "touchEnd",
                "touchPoints": [{"x": x, "y": y}] if down else []})
        else:
            if down:
                self.driver.execute_cdp_cmd("Input.dispatchMouseEvent",
                                            {"type": "mouseMoved", "x": x, "y": y})
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
                "type": "mousePressed" if down else "mouseReleased", "x": x, "y": y,
                "button": "left", "buttons": 1 if down else 0, "clickCount": 1})

    def back(self, history=False):
        """The back key: Escape, or the browser's back (a step back in the page's history,
        as a phone's back gesture or button makes)."""
        if history:
            before = self.js("return Module.salonHistoryBacks")
            self.js("history.back()")
            self.until("the browser's back reaching the game",
                       lambda: self.js("return Module.salonHistoryBacks") > before)
            return
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()

    def compare_shot(self, native_png):
        with open(native_png, "rb") as f:
            png = base64.b64encode(f.read()).decode()
        result = self.driver.execute_async_script(COMPARE_JS, png)
        if "error" in result:
            fail(f"{native_png}: {result['error']}")
        return result

    def read_console(self):
        for entry in self.driver.get_log("browser"):
            if entry.get("source") != "console-api":
                continue
            m = CONSOLE_LINE.match(entry["message"])
            if m:
                try:
                    self.console.append(json.loads(m.group(1)))
                except ValueError:
                    pass

    def log(self):
        self.read_console()
        return game_lines(self.console)

    def scenes(self):
        return self.js("return Module.salonScenes")


# The page's tab hidden or shown again, as the browser tells it (the document's visibility).
VISIBILITY_JS = """
Object.defineProperty(document, "hidden", {configurable: true, get: () => arguments[0]});
Object.defineProperty(document, "visibilityState", {configurable: true,
                                                   get: () => arguments[0] ? "hidden" : "visible"});
document.dispatchEvent(new Event("visibilitychange"));
"""


def check_free_running(page):
    """Unheld, the game's clock follows real time, in whole steps: never ahead of it, and
    not far behind (a loaded machine drops some of the browser's frames). A hidden tab is the
    phone's background: no game time passes until it is shown again."""
    def clock_over(seconds):
        t0, start = page.js("return Module.salonGameTime"), time.monotonic()
        time.sleep(seconds)
        return page.js("return Module.salonGameTime") - t0, time.monotonic() - start

    page.js("Module.salonHold(false)")
    moved, spent = clock_over(1.0)
    steps = moved / FRAME
    if abs(steps - round(steps)) > 1e-3 or not 0.25 * spent <= moved <= 1.2 * spent:
        fail(f"running free for {spent:.2f} s the game's clock moved {moved:.4f} s")
    print(f"web test: running free, {round(steps)} steps of 1/60 s in {spent:.2f} s")

    page.js(VISIBILITY_JS, True)
    time.sleep(0.1)  # the frame that was running when the tab went
    hidden, spent = clock_over(0.5)
    page.js(VISIBILITY_JS, False)
    shown, _ = clock_over(0.5)
    page.js("Module.salonHold(true)")
    if hidden != 0 or shown <= 0:
        fail(f"the game's clock moved {hidden:.4f} s in {spent:.2f} s with the tab hidden, "
             f"{shown:.4f} s once shown again")


def play(page, commands, shots_dir, sound_js):
    """Plays the commands frame for frame, as the native runner does. The first tap (a
    finger's) must start the sound."""
    tapped = False
    for op, values, how in commands:
        if op == "wait":
            page.steps(round(float(values[0]) * 60))
        elif op == "tap":
            cx, cy = values[2], values[3]
            page.pointer(how == "finger", cx, cy, down=True)
            page.steps(1)
            page.pointer(how == "finger", cx, cy, down=False)
            page.steps(1)
            if not tapped and page.js(sound_js) != "running":
                fail(f"after the first touch the page's sound is {page.js(sound_js)!r}")
            tapped = True
        elif op == "back":
            page.back(history=how == "history")
            page.steps(1)
        elif op == "shot":
            check_shot(page, os.path.join(shots_dir, values[0]), values[0])


def check_shot(page, native_png, name):
    result = page.compare_shot(native_png)
    print(f"web test: {name}: mean {result['mean']:.2f}, largest {result['cell']:.0f} "
          "from the native picture")
    if result["mean"] > MEAN_TOLERANCE or result["cell"] > CELL_TOLERANCE:
        fail(f"{name}: the canvas differs from the native picture (mean {result['mean']:.2f},"
             f" largest {result['cell']:.0f}; at most {MEAN_TOLERANCE}, {CELL_TOLERANCE})")


def check_fit(page, insets=(0, 0, 0, 0)):
    """The canvas fills the portrait screen (the game's exact fit) but for the safe-area
    insets (top, right, bottom, left); returns the design points per CSS point across and
    down."""
    left, top, w, h, vw, vh = page.canvas_rect()
    want = (insets[3], insets[0], vw - insets[1] - insets[3], vh - insets[0] - insets[2])
    if max(abs(a - b) for a, b in zip((left, top, w, h), want)) > 0.5:
        fail(f"the canvas {w}x{h} at ({left}, {top}) does not fill the {vw}x{vh} screen "
             f"inside the insets {insets}")
    return DESIGN_W / w, DESIGN_H / h


def check_installed(page, served):
    """After the first start the service worker is active and controls the page, which
    loaded the game through it and showed the download on its bar; returns the bytes the
    server sent for the first start."""
    state = page.worker()
    if not (state["controlled"] and state["active"] == "activated"):
        fail(f"after the first start the page's service worker is {state}")
    if not page.js("return Module.salonControlled"):
        fail("the game's files were not loaded through the service worker")
    sent = served.take()
    counts = {}
    for path, _, _ in sent:
        name = path.split("?")[0].lstrip("/")
        counts[name] = counts.get(name, 0) + 1
    # The page and its small files come once for the page and once for the worker; the
    # game's own files once.
    twice = {n: c for n, c in counts.items()
             if c > 1 and n in ("salon.js", "salon.wasm", "salon.data")}
    if twice:
        fail(f"the first start downloaded the game's files more than once: {twice}")
    # The loading bar was told how much came, to the end.
    if page.js("return Module.salonLoaded") != 1:
        fail(f"the loading bar stopped at {page.js('return Module.salonLoaded')}")
    return sum(size for _, size, _ in sent)


def check_relaunch(page, native_again, shots, what, reload=True):
    """Reloads (or opens) the page and checks it plays to the main menu in the stored
    language, as the native relaunch does; returns the milliseconds from navigation to the
    first frame."""
    first_frame = page.open(reload=reload)
    page.steps(300)
    check_shot(page, os.path.join(shots, "web-relaunch.png"), what)
    compare_lines(what, native_again["log"], page.log())
    return first_frame


def check_offline(page, server, served, work, relaunch):
    """With the network switched off, a reload plays from the service worker's cache: no
    request of the page reaches the server. DevTools' switch covers the page and its worker's
    fetches, not the browser's own look for a newer worker script (sw.js), so the server
    serves an empty folder meanwhile: that look finds nothing, as it would offline."""
    page.driver.execute_cdp_cmd("Network.enable", {})
    page.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    nothing = os.path.join(work, "no-server")
    os.makedirs(nothing, exist_ok=True)
    server.set_root(nothing)
    served.take()
    try:
        relaunch("offline")
        asked = [path for path, _, _ in served.take()]
        if any(path != "/sw.js" for path in asked):
            fail(f"offline, the page still asked the server for {asked}")
    finally:
        page.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        server.set_root(page_folder(server))
    print(f"web test: offline, the reload played to the main menu; requests: {asked or 'none'}")


def check_update(page, server, served, args, work, relaunch):
    """A new build put in place of the old: the next start finds its worker, which fetches the
    new build while the old one plays; once the page has been closed, the next start runs the
    new build alone, with its cache alone, and the store as the old build left it."""
    old_build = page.js("return Module.salonBuild")
    new_site = os.path.join(work, "new-build")
    os.makedirs(new_site)
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(args.page, name), os.path.join(new_site, name))
    with open(os.path.join(new_site, "salon.html"), "a", encoding="utf-8") as f:
        f.write("<!-- the next build -->\n")
    done = subprocess.run([sys.executable, os.path.join(args.web, "finish_page.py"),
                           "--web", args.web, "--restamp", new_site],
                          capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"restamping the new build failed: {done.stderr}")
    new_build = done.stdout.split()[-1]
    server.set_root(new_site)

    page.open(reload=True)
    if page.js("return Module.salonBuild") != old_build:
        fail("the start that found the new build did not play the old one to its end")
    served.take()
    state = page.until(lambda: "the new build's worker waiting (the server was asked for "
                       f"{served.take()}; the worker: {page.worker()})",
                       lambda: (lambda s: s["waiting"] and s)(page.worker()))
    if state["waiting"] != "installed":
        fail(f"the new build's worker is {state}")
    # The app closed, and started again a moment later: the old build's worker lets the new one
    # take over once it has no page left, which the browser notices a little after the page
    # has gone; a start before that is still the old build's, whole.
    for _ in range(20):
        page.driver.get("about:blank")
        time.sleep(0.25)
        page.open()
        if page.js("return Module.salonBuild") == new_build:
            break
    relaunch("after the update")
    state = page.worker()
    if page.js("return Module.salonBuild") != new_build or state["waiting"]:
        fail(f"the start after the update runs build {page.js('return Module.salonBuild')}, "
             f"not {new_build} (the worker: {state})")
    if state["caches"] != ["pearlbox-salon-" + new_build]:
        fail(f"after the update the caches are {state['caches']}, not the new build's alone")
    print(f"web test: build {old_build} replaced by {new_build}; the store kept")


def check_manifest(page):
    """The manifest is served with its type, Chromium reads it without errors and finds the
    page installable, and its icons are PNGs of the sizes it names."""
    got = page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        fetch("manifest.webmanifest").then(async (r) => done(
            {type: r.headers.get("Content-Type"), text: await r.text()}));""")
    if got["type"] != "application/manifest+json":
        fail(f"the manifest comes as {got['type']}")
    manifest = json.loads(got["text"])
    want = {"name": "Pearlbox Salon", "orientation": "portrait"}
    for key, value in want.items():
        if manifest.get(key) != value:
            fail(f"the manifest's {key} is {manifest.get(key)!r}, not {value!r}")
    if manifest.get("display") not in ("standalone", "fullscreen") or not manifest.get("short_name"):
        fail(f"the manifest's display or short name: {manifest}")
    for key in ("theme_color", "background_color"):
        if not re.fullmatch(r"#[0-9a-f]{6}", manifest.get(key, "")):
            fail(f"the manifest's {key} is {manifest.get(key)!r}")
    read = page.driver.execute_cdp_cmd("Page.getAppManifest", {})
    if read.get("errors"):
        fail(f"Chromium reads the manifest with errors: {read['errors']}")
    blockers = page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
    if blockers.get("installabilityErrors"):
        fail(f"Chromium would not install the page: {blockers['installabilityErrors']}")
    purposes = set()
    for icon in manifest.get("icons", []):
        size = page.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const img = new Image();
            img.onload = () => done(img.naturalWidth + "x" + img.naturalHeight);
            img.onerror = () => done(null);
            img.src = arguments[0];""", icon["src"])
        if size != icon["sizes"]:
            fail(f"the icon {icon['src']} is {size}, the manifest says {icon['sizes']}")
        purposes.add((icon["sizes"], icon.get("purpose", "any")))
    for need in (("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")):
        if need not in purposes:
            fail(f"the manifest has no {need[0]} icon for {need[1]}")
    print(f"web test: the manifest is installable ({len(manifest['icons'])} icons)")


# Whether a long press opened (or would have opened) the browser's menu, or selected text.
LONG_PRESS_WATCH_JS = """
window.salonMenus = [];
window.addEventListener("contextmenu", (e) => salonMenus.push(e.defaultPrevented));
"""


def check_big_phone(page):
    """On a 412 x 915 phone the canvas fills the screen, inside the safe-area insets where
    the phone has some, the page does not scroll, and a long press (or a right click) on the
    canvas opens no menu and selects nothing."""
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", BIG_PHONE)
    page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})
    page.until("the 412 x 915 screen", lambda: page.js("return innerWidth") == 412)
    check_fit(page)
    # A notch above and a gesture bar below: the canvas keeps out of them.
    insets = {"top": 32, "right": 0, "bottom": 24, "left": 0}
    page.driver.execute_cdp_cmd("Emulation.setSafeAreaInsetsOverride", {"insets": insets})
    page.until("the safe-area insets", lambda: page.canvas_rect()[1] > 0)
    check_fit(page, (32, 0, 24, 0))
    page.driver.execute_cdp_cmd("Emulation.setSafeAreaInsetsOverride", {"insets": {}})
    page.js("scrollTo(0, 300); document.getElementById('canvas').scrollIntoView(false);")
    scroll = page.js("return [scrollX, scrollY, document.documentElement.scrollWidth,"
                     " document.documentElement.scrollHeight, innerWidth, innerHeight]")
    if scroll[:2] != [0, 0] or scroll[2] > scroll[4] or scroll[3] > scroll[5]:
        fail(f"the page scrolls on the phone (scroll, content and screen: {scroll})")
    page.js(LONG_PRESS_WATCH_JS)
    left, top, w, h = page.canvas_rect()[:4]
    x, y = left + w / 2, top + h / 2
    cdp = page.driver.execute_cdp_cmd
    cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    time.sleep(1.0)  # well past a long press
    cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    for kind in ("mousePressed", "mouseReleased"):
        cdp("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "right",
                                         "buttons": 2 if kind == "mousePressed" else 0,
                                         "clickCount": 1})
    menus = page.until("the right click's menu event", lambda: page.js("return salonMenus"))
    if not all(menus):
        fail(f"a press on the canvas opened the browser's menu ({menus})")
    if page.js("return String(getSelection())"):
        fail("a long press selected something on the page")
    style = page.js("const c = getComputedStyle(document.getElementById('canvas'));"
                    " return [c.touchAction, c.userSelect, c.webkitTouchCallout];")
    if style[:2] != ["none", "none"] or style[2] not in ("none", None):
        fail(f"the canvas lets the browser pan, zoom or select: {style}")
    print(f"web test: on a 412 x 915 phone the canvas fills the screen; {len(menus)} menu(s) "
          "stopped")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True, help="the built page's folder")
    parser.add_argument("--native", required=True, help="the native salon program")
    parser.add_argument("--script", required=True)
    parser.add_argument("--assets", required=True, help="the art the page was built with")
    parser.add_argument("--web", required=True, help="the page's sources (web/page/)")
    args = parser.parse_args()
    check_prerequisites(args)
    commands = parse_script(args.script)

    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    work = tempfile.mkdtemp(prefix="salon-web-test-")
    downloads = os.path.join(work, "downloads")
    server = None
    driver = None
    try:
        server, served = serve(args.page)
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        # Chromium's sandbox cannot start as root; anyone else keeps it.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        for flag in ("--headless=new", "--disable-dev-shm-usage", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     # The page's device language is the browser's; the native run's is "en".
                     "--lang=en-US",
                     # Headless machines have no GPU: WebGL on the software rasteriser, as a
                     # phone draws with WebGL (--disable-gpu would leave SDL its 2D canvas).
                     "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                     "--user-data-dir=" + os.path.join(work, "profile")):
            options.add_argument(flag)
        options.add_experimental_option("mobileEmulation", {"deviceMetrics": PHONE})
        options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                                  "download.prompt_for_download": False})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
        driver.set_script_timeout(30)
        page = Page(driver, f"http://127.0.0.1:{server.server_address[1]}/salon.html?hold")

        started = time.monotonic()
        first_frame = page.open()
        first_bytes = check_installed(page, served)
        # The browser's autoplay rule: no sound until the player's first touch.
        sound = "return Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state"
        if page.js(sound) != "suspended":
            fail(f"before any touch the page's sound is {page.js(sound)!r}, not held back")
        commands = snap(commands, check_fit(page))
        script = os.path.join(work, "walk.script")
        with open(script, "w", encoding="utf-8") as f:
            f.write(script_text(commands))

        # The native reference: the walk, then a second launch on the same store.
        data = os.path.join(work, "native-data")
        shots = os.path.join(work, "native-shots")
        native = run_native(args, script, data, shots, os.path.join(work, "walk.jsonl"))
        relaunch = os.path.join(work, "relaunch.script")
        with open(relaunch, "w", encoding="utf-8") as f:
            f.write("wait 5\nshot web-relaunch.png\n")
        native_again = run_native(args, relaunch, data, shots,
                                  os.path.join(work, "relaunch.jsonl"))
        if "lockopen" not in native_again["log"]:
            fail("the native relaunch did not read a stored language: the walk picks none")

        play(page, commands, shots, sound)
        print(f"web test: the walk took {time.monotonic() - started:.1f} s")
        if page.scenes() != native["scenes"]:
            fail(f"the page showed {page.scenes()}, the native run {native['scenes']}")
        compare_lines("the walk", native["log"], page.log())
        # The page's art is packed for the web: it must load all that the native art loads.
        if warnings(page.console) != native["warnings"]:
            fail(f"the page warned {warnings(page.console)}, the native run {native['warnings']}")

        offered = page.js("return Module.salonDownloads")
        if offered != native["saved"]:
            fail(f"the page offered {offered} as downloads, the native run saved {native['saved']}")
        for name in offered:
            path = os.path.join(downloads, name)
            page.until(f"the download {name}", lambda: os.path.isfile(path))
            if png_size(path) != (DESIGN_W, DESIGN_H):
                fail(f"the download {name} is not a {DESIGN_W} x {DESIGN_H} PNG")

        # The chosen language is in the browser's storage once the store's write has ended.
        page.until("the store written to the browser's storage",
                   lambda: page.js("return Module.salonStoreWrites > 0 && !Module.salonStoreBusy"))
        check_free_running(page)
        relaunch = functools.partial(check_relaunch, page, native_again, shots)
        cached_frame = relaunch("after the reload")
        asked = [path for path, _, _ in served.take()]
        print(f"web test: first start {first_bytes} bytes from the server, splash's first frame "
              f"{first_frame:.0f} ms after navigating; from the cache {cached_frame:.0f} ms "
              f"(the server was asked for {asked})")
        check_offline(page, server, served, work, relaunch)
        check_update(page, server, served, args, work, relaunch)
        check_manifest(page)
        check_big_phone(page)
        print(f"web test: passed in {time.monotonic() - started:.1f} s")
    finally:
        if driver:
            driver.quit()
        if server:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
