#!/usr/bin/python3
"""The web page's build tools on small fixtures: web/page/pack_assets.py (the art packed into
salon.data) and web/page/finish_page.py --restamp (the build's name in the page and its worker).

    web_tools_test.py --web web --make-icon build/tools/salon_make_icon
                      --pack-png build/tools/salon_pack_png

salon_make_icon (libpng) reads each packed PNG back, so a broken chunk or checksum fails;
salon_pack_png --same compares the pixels of each picture packed in another form.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

ARGS = None


def png(width, height, level, seed):
    """An RGBA PNG of a soft gradient with a few specks, deflated at LEVEL, rows unfiltered."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            speck = 255 if (x * 7 + y * 13 + seed) % 97 == 0 else 0
            rows += bytes((min(255, y * 2 + speck), (x + seed) % 256, 120, 255 - x % 64))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = zlib.compress(bytes(rows), level)
    # Two IDAT chunks, as a writer with a small buffer makes.
    half = len(data) // 2
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", data[:half]) +
            chunk(b"IDAT", data[half:]) + chunk(b"IEND", b""))


def rgba_png(width, height, pixel):
    """An RGBA PNG, rows unfiltered at level 1, of pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 1)) + chunk(b"IEND", b""))


def png_form(data):
    """(bit depth, colour type) of a PNG's header."""
    return data[24], data[25]


def inflated_rows(data):
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    return zlib.decompress(idat)


def varint(v):
    out = bytearray()
    while True:
        out.append((v & 0x7F) | (0x80 if v > 0x7F else 0))
        v >>= 7
        if not out[-1] & 0x80:
            return bytes(out)


def lz_pack(data):
    """The deltas' byte-level LZ77, greedily: matches of 4 bytes or more within 64 back,
    overlapping ones too."""
    out, literals, at = bytearray(), bytearray(), 0
    while at < len(data):
        best = (0, 0)
        for distance in range(1, min(64, at) + 1):
            length = 0
            while at + length < len(data) and data[at + length] == data[at + length - distance]:
                length += 1
            best = max(best, (length, distance))
        if best[0] >= 4:
            out += varint(len(literals)) + literals + varint(best[0] - 4) + varint(best[1] - 1)
            literals = bytearray()
            at += best[0]
        else:
            literals.append(data[at])
            at += 1
    return bytes(out + varint(len(literals)) + literals)


def deltas_file(names):
    """A deltas file of the pictures: its index, then a block a frame (one pixel each)."""
    index = struct.pack("<III", 8, 8, len(names))
    for name in names:
        index += struct.pack("<H", len(name)) + name.encode() + struct.pack("<IQB", 0, 0, 1)
    blocks = [index] + [struct.pack("<IHHHH", 1, k, k, 1, 1) + bytes((k, 2 * k, 3 * k, 255))
                        for k in range(len(names))]
    out = b"PBDELTA1"
    for block in blocks:
        packed = lz_pack(block)
        out += struct.pack("<II", len(block), len(packed)) + packed
    return out


def run(*cmd):
    return subprocess.run([sys.executable, *cmd], capture_output=True, text=True)


class PackAssetsTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="salon-pack-test-")
        self.art = os.path.join(self.work, "art")
        self.out = os.path.join(self.work, "packed")
        os.makedirs(self.art)
        self.files = {"Back Ground.png": png(96, 64, 1, 1), "dot.png": png(8, 8, 1, 2),
                      "fox_1.png": png(16, 16, 1, 3), "fox_2.png": png(16, 16, 1, 4),
                      "fox_3.png": png(16, 16, 1, 5),
                      "tap.mp3": b"RIFF....WAVEfmt not really a sound",
                      "burst.plist": b"<plist></plist>\n"}
        for name, data in self.files.items():
            self.write(os.path.join(self.art, name), data)
        self.write(os.path.join(self.art, "salon_assets.stamp"), b"")  # not the game's
        self.manifest = os.path.join(self.work, "manifest.txt")
        lines = ["# the fixture's art", ""] + [f"{n} | kind | - | - | - | -" for n in self.files]
        self.write(self.manifest, "\n".join(lines).encode() + b"\n")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    @staticmethod
    def write(path, data):
        with open(path, "wb") as f:
            f.write(data)

    def pack(self, *extra):
        return run(os.path.join(ARGS.web, "pack_assets.py"), "--manifest", self.manifest,
                   "--from", self.art, "--to", self.out, "--jobs", "2", *extra)

    def test_packs_the_manifests_files_smaller_with_the_same_pixels(self):
        os.makedirs(self.out)
        self.write(os.path.join(self.out, "old frame.png"), b"from an earlier build")
        done = self.pack()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(os.listdir(self.out)), sorted(self.files))
        for name, data in self.files.items():
            with open(os.path.join(self.out, name), "rb") as f:
                packed = f.read()
            if not name.endswith(".png"):
                self.assertEqual(packed, data, name)
                continue
            self.assertLess(len(packed), len(data), name)
            self.assertEqual(inflated_rows(packed), inflated_rows(data), name)
            read = subprocess.run([ARGS.make_icon, os.path.join(self.out, name), "--colours"],
                                  capture_output=True, text=True)
            self.assertEqual(read.returncode, 0, f"{name}: libpng cannot read it: {read.stderr}")

    def test_a_second_run_rewrites_nothing(self):
        self.assertEqual(self.pack().returncode, 0)
        times = {n: os.stat(os.path.join(self.out, n)).st_mtime_ns for n in self.files}
        self.assertEqual(self.pack().returncode, 0)
        self.assertEqual({n: os.stat(os.path.join(self.out, n)).st_mtime_ns for n in self.files},
                         times)

    def test_leaves_out_what_it_is_told(self):
        done = self.pack("--leave-out", "dot.png")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotIn("dot.png", os.listdir(self.out))
        self.assertIn("1 left out", done.stdout)

    def test_an_animation_with_deltas_keeps_its_first_picture_as_it_is_and_no_other(self):
        deltas = deltas_file(["fox_1.png", "fox_2.png", "fox_3.png"])
        self.write(os.path.join(self.art, "fox.deltas"), deltas)
        done = self.pack("--frame-deltas", "fox.deltas")
        self.assertEqual(done.returncode, 0, done.stderr)
        packed = sorted(os.listdir(self.out))
        self.assertEqual(packed, sorted(set(self.files) - {"fox_2.png", "fox_3.png"} |
                                        {"fox.deltas"}))
        for name, data in (("fox.deltas", deltas), ("fox_1.png", self.files["fox_1.png"])):
            with open(os.path.join(self.out, name), "rb") as f:
                self.assertEqual(f.read(), data, name)
        self.assertLess(os.path.getsize(os.path.join(self.out, "dot.png")),
                        len(self.files["dot.png"]))
        # Without the deltas in the art, every picture is packed.
        os.remove(os.path.join(self.art, "fox.deltas"))
        done = self.pack("--frame-deltas", "fox.deltas")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(os.listdir(self.out)), sorted(self.files))

    def test_bad_input_is_named(self):
        cases = [
            ("a leave-out the manifest lacks", lambda: None, ("--leave-out", "nope.png"),
             "nope.png"),
            ("a missing file", lambda: os.remove(os.path.join(self.art, "tap.mp3")), (),
             "tap.mp3"),
            ("a broken PNG", lambda: self.write(os.path.join(self.art, "dot.png"),
                                                png(8, 8, 1, 2)[:60]), (), "dot.png"),
            ("deltas of pictures the manifest lacks",
             lambda: self.write(os.path.join(self.art, "fox.deltas"),
                                deltas_file(["fox_1.png", "wolf_2.png"])),
             ("--frame-deltas", "fox.deltas"), "wolf_2.png"),
            ("a damaged deltas file",
             lambda: self.write(os.path.join(self.art, "fox.deltas"),
                                b"PBDELTA1\x40\0\0\0\x02\0\0\0\x90\x90"),
             ("--frame-deltas", "fox.deltas"), "fox.deltas"),
        ]
        for what, spoil, extra, named in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                spoil()
                done = self.pack(*extra)
                self.assertEqual(done.returncode, 1, what)
                self.assertIn(named, done.stderr, what)


class PackFormsTest(unittest.TestCase):
    """With salon_pack_png each picture goes in the smallest lossless form its pixels allow."""

    # name: (picture, the form it must be packed in: bit depth, colour type)
    PICTURES = {
        # three colours, one of them half transparent: a 2-bit palette with tRNS
        "few.png": (rgba_png(64, 48, lambda x, y: ((200, 30, 90, 255), (0, 0, 0, 0),
                                                   (10, 220, 40, 128))[(x // 8 + y // 5) % 3]),
                    (2, 3)),
        # 200 colours, each opaque: an 8-bit palette
        "many.png": (rgba_png(80, 60, lambda x, y: (lambda i: (i * 37 % 256, i * 91 % 256,
                                                               i * 53 % 256, 255))(
                                  (x * 73856093 ^ y * 19349663) % 200)),
                     (8, 3)),
        # grey with far more than 256 grey-alpha pairs: grey and alpha
        "soft grey.png": (rgba_png(90, 40, lambda x, y: (x * 2, x * 2, x * 2, (y * 6 + x) % 256)),
                          (8, 4)),
        # opaque, with thousands of colours: RGB, no alpha
        "photo.png": (rgba_png(96, 64, lambda x, y: (x * 2, y * 3, (x * y) % 256, 255)), (8, 2)),
        # thousands of colours and alphas: stays RGBA
        "glass.png": (rgba_png(96, 64, lambda x, y: (x * 2, y * 3, (x + y) % 256,
                                                     (x * 5 + y * 3) % 256)), (8, 6)),
    }

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="salon-pack-forms-test-")
        self.art = os.path.join(self.work, "art")
        self.out = os.path.join(self.work, "packed")
        os.makedirs(self.art)
        for name, (data, _) in self.PICTURES.items():
            with open(os.path.join(self.art, name), "wb") as f:
                f.write(data)
        self.manifest = os.path.join(self.work, "manifest.txt")
        with open(self.manifest, "w", encoding="utf-8") as f:
            f.write("".join(f"{n} | kind | - | - | - | -\n" for n in self.PICTURES))

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def same(self, a, b):
        return subprocess.run([ARGS.pack_png, "--same", a, b], capture_output=True, text=True)

    def test_every_picture_in_its_smallest_form_with_the_same_pixels(self):
        done = run(os.path.join(ARGS.web, "pack_assets.py"), "--manifest", self.manifest,
                   "--from", self.art, "--to", self.out, "--pack-png", ARGS.pack_png)
        self.assertEqual(done.returncode, 0, done.stderr)
        for name, (data, form) in self.PICTURES.items():
            with self.subTest(name):
                packed_path = os.path.join(self.out, name)
                with open(packed_path, "rb") as f:
                    packed = f.read()
                self.assertEqual(png_form(packed), form)
                self.assertLess(len(packed), len(data))
                compared = self.same(os.path.join(self.art, name), packed_path)
                self.assertEqual(compared.returncode, 0, compared.stderr)
                read = subprocess.run([ARGS.make_icon, packed_path, "--colours"],
                                      capture_output=True, text=True)
                self.assertEqual(read.returncode, 0, read.stderr)

    def test_the_comparison_finds_one_changed_pixel(self):
        a, b = os.path.join(self.work, "a.png"), os.path.join(self.work, "b.png")
        for path, alpha in ((a, 128), (b, 129)):
            with open(path, "wb") as f:
                f.write(rgba_png(20, 10, lambda x, y: (x, y, 5, alpha if (x, y) == (13, 7)
                                                       else 255)))
        compared = self.same(a, b)
        self.assertEqual(compared.returncode, 1)
        self.assertIn("(13, 7)", compared.stderr)
        self.assertEqual(self.same(a, a).returncode, 0)

    def test_a_broken_picture_is_named(self):
        path = os.path.join(self.art, "few.png")
        with open(path, "r+b") as f:
            f.truncate(50)
        done = run(os.path.join(ARGS.web, "pack_assets.py"), "--manifest", self.manifest,
                   "--from", self.art, "--to", self.out, "--pack-png", ARGS.pack_png)
        self.assertEqual(done.returncode, 1)
        self.assertIn("few.png", done.stderr)


class RestampTest(unittest.TestCase):
    FILES = ["salon.html", "start.js", "salon.js", "salon.wasm", "salon.data",
             "manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]

    def setUp(self):
        self.page = tempfile.mkdtemp(prefix="salon-stamp-test-")
        for name in self.FILES:
            body = f"<meta name=\"salon-build\" content=\"@SALON_BUILD@\">{name}" if name == \
                "salon.html" else f"the bytes of {name}"
            with open(os.path.join(self.page, name), "w", encoding="utf-8") as f:
                f.write(body)

    def tearDown(self):
        shutil.rmtree(self.page, ignore_errors=True)

    def stamp(self):
        done = run(os.path.join(ARGS.web, "finish_page.py"), "--web", ARGS.web,
                   "--restamp", self.page)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.split()[-1]

    def worker(self):
        with open(os.path.join(self.page, "sw.js"), encoding="utf-8") as f:
            text = f.read()
        build = re.search(r'const BUILD = "([0-9a-f]+)";', text).group(1)
        files = json.loads(re.search(r"const FILES = (\{.*?\n\});", text, re.S).group(1))
        return build, files

    def test_the_page_and_its_worker_name_the_same_build_and_its_bytes(self):
        build = self.stamp()
        with open(os.path.join(self.page, "salon.html"), encoding="utf-8") as f:
            self.assertIn(f'content="{build}"', f.read())
        named, files = self.worker()
        self.assertEqual(named, build)
        self.assertEqual(sorted(files), sorted(self.FILES))
        for name, entry in files.items():
            with open(os.path.join(self.page, name), "rb") as f:
                data = f.read()
            self.assertEqual(entry, {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()})

    def test_one_changed_byte_is_another_build_and_the_same_bytes_the_same_one(self):
        first = self.stamp()
        self.assertEqual(self.stamp(), first)
        with open(os.path.join(self.page, "salon.data"), "a", encoding="utf-8") as f:
            f.write("!")
        self.assertNotEqual(self.stamp(), first)

    def test_a_page_without_its_build_tag_is_refused(self):
        with open(os.path.join(self.page, "salon.html"), "w", encoding="utf-8") as f:
            f.write("<html></html>")
        done = run(os.path.join(ARGS.web, "finish_page.py"), "--web", ARGS.web,
                   "--restamp", self.page)
        self.assertEqual(done.returncode, 1)
        self.assertIn("salon-build", done.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--make-icon", required=True)
    parser.add_argument("--pack-png", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
