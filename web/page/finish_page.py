#!/usr/bin/python3
"""Makes the linked page an installable, offline one (run after each link of salon.html).

    finish_page.py --page build-web --web web --art build/assets --make-icon build/tools/salon_make_icon
    finish_page.py --restamp DIR

Cuts the page's icons out of the splash's last frame as the desktop icons are (192 and 512 px
with rounded corners, and a 512 px "maskable" one whose fox sits inside the middle circle a
launcher keeps), writes the web app manifest with the splash's own colours, copies the start
script beside the page, and stamps the build: the build's name is a hash of every file of the
page, written into salon.html and into the service worker (sw.js, with each file's size and
SHA-256), so a new build's worker is a new worker and knows the bytes it must fetch.

--restamp stamps a folder again after one of its files changed (the browser test makes a
"new build" that way); the rest is left as it is.
"""

import argparse
import hashlib
import json
import os
import re
import subprocess
import sys

# The files of one build, in the order the worker's list gives them.
PAGE_FILES = ["salon.html", "start.js", "salon.js", "salon.wasm", "salon.data",
              "manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]
# (file, left, top, side, pixels, square): the squares of the splash's last frame. The desktop
# icon's square is 500 px; the 512 px icon takes a few pixels more around the same fox, the
# maskable one enough that the ears stay inside the circle of 80 % of its side.
ICONS = [("icon-192.png", 134, 91, 500, 192, False),
         ("icon-512.png", 128, 85, 512, 512, False),
         ("icon-maskable-512.png", 34, 0, 700, 512, True)]
ICON_SOURCE = "splashfox_47.png"
COLOUR_SOURCE = "splashfox_1.png"  # what the splash starts with
BUILD_META = re.compile(r'(<meta name="salon-build" content=")[^"]*(")')


def fail(message):
    sys.exit("finish_page: " + message)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write_if_changed(path, data):
    if os.path.isfile(path) and read(path) == data:
        return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def run(cmd):
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"{' '.join(cmd)} failed: {done.stderr.strip()}")
    return done.stdout


def stamp(page, web):
    """Names the build after its files and writes the name into the page and the worker."""
    missing = [n for n in PAGE_FILES if not os.path.isfile(os.path.join(page, n))]
    if missing:
        fail(f"{page} lacks {', '.join(missing)}")
    html = read(os.path.join(page, "salon.html")).decode("utf-8")
    if not BUILD_META.search(html):
        fail(f"{page}/salon.html has no salon-build meta tag")
    whole = hashlib.sha256()
    for name in PAGE_FILES:
        if name == "salon.html":  # without its own name, which is what is being worked out
            data = BUILD_META.sub(r"\1\2", html).encode("utf-8")
        else:
            data = read(os.path.join(page, name))
        whole.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
    build = whole.hexdigest()[:16]
    html = BUILD_META.sub(lambda m: m.group(1) + build + m.group(2), html)
    write_if_changed(os.path.join(page, "salon.html"), html.encode("utf-8"))

    files = {}
    for name in PAGE_FILES:
        data = read(os.path.join(page, name))
        files[name] = {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
    worker = read(os.path.join(web, "sw.js.in")).decode("utf-8")
    worker = worker.replace("@SALON_BUILD@", build).replace(
        "@SALON_FILES@", json.dumps(files, indent=2))
    write_if_changed(os.path.join(page, "sw.js"), worker.encode("utf-8"))
    return build


def finish(args):
    page, web = args.page, args.web
    for name, left, top, side, pixels, square in ICONS:
        cmd = [args.make_icon, os.path.join(args.art, ICON_SOURCE), str(left), str(top), str(side),
               os.path.join(page, name), str(pixels)]
        run(cmd + (["--square"] if square else []))
    colours = run([args.make_icon, os.path.join(args.art, COLOUR_SOURCE), "--colours"]).split()
    if len(colours) != 2 or not all(re.fullmatch(r"#[0-9a-f]{6}", c) for c in colours):
        fail(f"the splash's colours came out as {colours}")
    top, bottom = colours

    def fill(text):
        return text.replace("@SALON_TOP_COLOUR@", top).replace("@SALON_BOTTOM_COLOUR@", bottom)

    manifest = fill(read(os.path.join(web, "manifest.webmanifest.in")).decode("utf-8"))
    json.loads(manifest)  # a template that is not JSON stops here, not in the browser
    write_if_changed(os.path.join(page, "manifest.webmanifest"), manifest.encode("utf-8"))
    write_if_changed(os.path.join(page, "start.js"), read(os.path.join(web, "start.js")))
    html_path = os.path.join(page, "salon.html")
    write_if_changed(html_path, fill(read(html_path).decode("utf-8")).encode("utf-8"))
    return stamp(page, web)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", help="the folder of the linked salon.html")
    parser.add_argument("--web", default=os.path.dirname(os.path.abspath(__file__)),
                        help="the page's sources (web/page/)")
    parser.add_argument("--art", help="the generated art the icons are cut from")
    parser.add_argument("--make-icon", help="the salon_make_icon program of a native build")
    parser.add_argument("--restamp", metavar="DIR")
    args = parser.parse_args()
    if args.restamp:
        build = stamp(args.restamp, args.web)
    else:
        if not (args.page and args.art and args.make_icon):
            parser.error("--page, --art and --make-icon are needed (or --restamp)")
        if not os.access(args.make_icon, os.X_OK):
            fail(f"{args.make_icon} is missing; build the release preset (target salon_make_icon)")
        build = finish(args)
    print(f"finish_page: build {build}")


if __name__ == "__main__":
    main()
