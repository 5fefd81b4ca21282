#!/usr/bin/python3
"""The web page in headless Chromium, against the native headless runner.

Opens the page in headless Chromium (selenium and chromedriver) as a phone held in portrait
(384 x 700 points, two pixels a point, a touch screen) and checks that the canvas fits it.
Then plays one script twice, frame for frame: with the native `salon --headless`, and on the
page, whose clock the test holds and advances a frame at a time, with real mouse, touch and
key events. Taps land on whole screen points, so the script is first moved onto the points
the browser can touch and both runs play that one. Checks that the page ran the same game:
the same screens in the same order, the same log lines (read from the browser's console,
where the page forwards them), the canvas close to the native picture at each `shot`, the
saved picture offered as a download; after a reload, the stored language read back from the
browser's storage. Before the reload, the page runs free for a moment: its clock must follow
real time in whole 1/60 s steps, and stand still while the tab is hidden.

Missing prerequisites (chromium, chromedriver, selenium, the page, the native program) fail
the test with a message that names them; nothing is skipped.
"""

import argparse
import base64
import functools
import http.server
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

DESIGN_W, DESIGN_H = 768, 1024
FRAME = 1.0 / 60
PHONE = {"width": 384, "height": 700, "pixelRatio": 2.0, "touch": True}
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
    for name in ("salon.html", "salon.js", "salon.wasm", "salon.data"):
        if not os.path.isfile(os.path.join(args.page, name)):
            fail(f"the page {args.page}/{name} is missing; build the web preset")
    if not args.native or not os.access(args.native, os.X_OK):
        fail(f"the native program {args.native!r} is missing; build the release preset")


def parse_script(path):
    """The script's commands as (op, values, finger) tuples; comments dropped."""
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
            commands.append((op, values, "(finger)" in comment))
    return commands


def snap(commands, points_per_css):
    """Each tap moved onto the nearest design point a whole CSS point of the canvas gives.

    Returns the commands with, for taps, (x, y) design values and the CSS point (cx, cy)
    from the canvas's top left."""
    snapped = []
    for op, values, finger in commands:
        if op == "tap":
            cx = round(float(values[0]) / points_per_css)
            cy = round((DESIGN_H - float(values[1])) / points_per_css)
            values = [cx * points_per_css, DESIGN_H - cy * points_per_css, cx, cy]
        snapped.append((op, values, finger))
    return snapped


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
        "scenes": [r["screen"] for r in records if r["kind"] == "scene"],
        "saved": [r["file"] for r in records if r["kind"] == "saved"],
    }


def game_lines(lines):
    """The game's own lines: engine warnings, the front ends' notes and the page's host
    stand-ins ("[host] ...") differ by platform."""
    return [l for l in lines if not l.startswith(("warning:", "salon:", "headless:", "[host] "))]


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


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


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
        end = time.monotonic() + GAME_TIMEOUT
        while time.monotonic() < end:
            value = test()
            if value:
                return value
            time.sleep(0.01)
        fail(f"the page did not get to {what} in {GAME_TIMEOUT:.0f} s; its output: "
             f"{self.js('return window.Module && Module.salonLog')}")

    def open(self, reload=False):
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

    def back(self):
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


def play(page, commands, shots_dir):
    """Plays the commands frame for frame, as the native runner does."""
    for op, values, finger in commands:
        if op == "wait":
            page.steps(round(float(values[0]) * 60))
        elif op == "tap":
            cx, cy = values[2], values[3]
            page.pointer(finger, cx, cy, down=True)
            page.steps(1)
            page.pointer(finger, cx, cy, down=False)
            page.steps(1)
        elif op == "back":
            page.back()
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


def check_fit(page):
    """The canvas is the largest 3:4 box of the portrait screen, centred."""
    left, top, w, h, vw, vh = page.canvas_rect()
    ok = (abs(w * 4 - h * 3) < 0.5 and abs(w - min(vw, vh * 3 / 4)) < 0.5
          and abs(left - (vw - w) / 2) < 1 and abs(top - (vh - h) / 2) < 1)
    if not ok:
        fail(f"the canvas {w}x{h} at ({left}, {top}) does not fit the {vw}x{vh} screen")
    return DESIGN_W / w


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True, help="the built page's folder")
    parser.add_argument("--native", required=True, help="the native salon program")
    parser.add_argument("--script", required=True)
    parser.add_argument("--assets", required=True, help="the art the page was built with")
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
        server = serve(args.page)
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for flag in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                     "--autoplay-policy=no-user-gesture-required",
                     # The page's device language is the browser's; the native run's is "en".
                     "--lang=en-US",
                     # Headless machines have no GPU: WebGL on the software rasteriser.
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
        page.open()
        points_per_css = check_fit(page)
        commands = snap(commands, points_per_css)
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

        play(page, commands, shots)
        print(f"web test: the walk took {time.monotonic() - started:.1f} s")
        if page.scenes() != native["scenes"]:
            fail(f"the page showed {page.scenes()}, the native run {native['scenes']}")
        compare_lines("the walk", native["log"], page.log())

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
        page.open(reload=True)
        page.steps(300)
        check_shot(page, os.path.join(shots, "web-relaunch.png"), "after the reload")
        compare_lines("after the reload", native_again["log"], page.log())
        print(f"web test: passed in {time.monotonic() - started:.1f} s")
    finally:
        if driver:
            driver.quit()
        if server:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
