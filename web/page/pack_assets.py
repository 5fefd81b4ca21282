#!/usr/bin/python3
"""Gathers the art the web page packs into salon.data, smaller than the generated folder.

    pack_assets.py --manifest assets/manifest.txt --from build/assets --to DIR [--jobs N]
                   [--leave-out NAME ...] [--frame-deltas NAME] [--pack-png TOOL]

Copies exactly the files the manifest names (the generated folder also holds the generator's
own build files) into DIR, and deletes whatever else DIR holds. Each PNG's pixel data is
deflated again at zlib's best level: the generator writes at a fast level, and every byte of
salon.data is downloaded on a phone's first start. The filtered rows are kept as they are, so
the picture decodes to the very same pixels; a PNG that would not get smaller is copied as it
is. With --pack-png (the native build's salon_pack_png) each PNG is also written in the
smallest lossless form its pixels allow (a palette where it has at most 256 colours, grey, no
alpha where it is opaque), and the smaller of the two is packed: the very same pixels again.
Files whose packed bytes are unchanged are not rewritten, so the page is not linked again
for nothing. --leave-out names a file of the manifest that the page does without.

--frame-deltas names an animation's deltas file that the art build may have made beside the
pictures (the splash's): where the art has it, the page carries it, the animation's first
picture byte for byte (the deltas know it by its bytes) and none of its later pictures, which
the game rebuilds from the first and the deltas. The deltas go in as they are: unpacked, the
server's gzip would send them a quarter smaller, but the page would hold seven times their
bytes in memory. Where the art has none, every picture is packed as usual.

Prints the bytes before and after. A file the manifest names that is missing, or a PNG that
cannot be read, stops the packing with a message naming it (exit code 1).
"""

import argparse
import multiprocessing
import os
import struct
import subprocess
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PackError(Exception):
    pass


def manifest_names(path):
    names = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            name = line.split("|", 1)[0].strip()
            if not name or "/" in name or name in (".", ".."):
                raise PackError(f"{path}:{number}: no usable file name")
            names.append(name)
    return names


def png_chunks(data, name):
    if not data.startswith(PNG_SIGNATURE):
        raise PackError(f"{name}: not a PNG file")
    chunks, at = [], len(PNG_SIGNATURE)
    while at < len(data):
        if at + 12 > len(data):
            raise PackError(f"{name}: the PNG ends inside a chunk")
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length:
            raise PackError(f"{name}: the PNG ends inside its {kind.decode('latin-1')} chunk")
        chunks.append((kind, body))
        at += 12 + length
        if kind == b"IEND":
            break
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise PackError(f"{name}: the PNG has no header or no end")
    return chunks


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def repack_png(data, name):
    """The PNG with its pixel data deflated at the best level, or the input if not smaller."""
    chunks = png_chunks(data, name)
    try:
        rows = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    except zlib.error as e:
        raise PackError(f"{name}: its pixel data does not inflate ({e})")
    packer = zlib.compressobj(9, zlib.DEFLATED, 15, 9)
    deflated = packer.compress(rows) + packer.flush()
    out = [PNG_SIGNATURE]
    wrote_idat = False
    for kind, body in chunks:
        if kind != b"IDAT":
            out.append(chunk(kind, body))
        elif not wrote_idat:  # every IDAT's place taken by one
            out.append(chunk(b"IDAT", deflated))
            wrote_idat = True
    packed = b"".join(out)
    return packed if len(packed) < len(data) else data


DELTAS_MAGIC = b"PBDELTA1"


def unpack_lz(packed, size):
    """A block of a deltas file unpacked: runs of (varint literal count, literals, varint
    match length - 4, varint distance - 1)."""
    out, at = bytearray(), 0

    def varint():
        nonlocal at
        value = shift = 0
        while True:
            if at >= len(packed) or shift > 63:
                raise PackError("its packed data is damaged")
            b = packed[at]
            at += 1
            value |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                return value

    while at < len(packed):
        literals = varint()
        out += packed[at:at + literals]
        at += literals
        if at >= len(packed):
            break
        length, distance = varint() + 4, varint() + 1
        if distance > len(out):
            raise PackError("its packed data is damaged")
        for _ in range(length):  # copies may overlap what they make
            out.append(out[-distance])
    if len(out) != size:
        raise PackError("its packed data is damaged")
    return bytes(out)


def delta_frame_names(path):
    """The names of the pictures a deltas file was made from, first to last: its first block,
    the index (u32 unpacked size, u32 packed size, the packed bytes), holds them."""
    with open(path, "rb") as f:
        data = f.read(1 << 20)  # the index comes first, and is small
    if data[:8] != DELTAS_MAGIC or len(data) < 16:
        raise PackError(f"{path}: not a frame deltas file")
    unpacked, packed = struct.unpack("<II", data[8:16])
    if unpacked > 1 << 20 or 16 + packed > len(data):
        raise PackError(f"{path}: its index is damaged")
    try:
        index = unpack_lz(data[16:16 + packed], unpacked)
    except PackError as e:
        raise PackError(f"{path}: {e}")
    try:
        count = struct.unpack("<I", index[8:12])[0]
        names, at = [], 12
        for _ in range(count):
            length = struct.unpack("<H", index[at:at + 2])[0]
            if at + 2 + length + 13 > len(index):
                raise struct.error("short")
            names.append(index[at + 2:at + 2 + length].decode("utf-8"))
            at += 2 + length + 13  # the name, then size, fingerprint and opacity
    except (struct.error, UnicodeDecodeError):
        raise PackError(f"{path}: its index is damaged")
    if not names:
        raise PackError(f"{path}: its index names no picture")
    return names


def smallest_png(source, target, packed, tool):
    """The smaller of packed and the tool's smallest lossless form of the source."""
    tmp = target + ".form"
    try:
        done = subprocess.run([tool, source, tmp], capture_output=True, text=True)
        if done.returncode != 0:
            raise PackError(done.stderr.strip() or f"{tool} failed on {source}")
        with open(tmp, "rb") as f:
            form = f.read()
    except OSError as e:
        raise PackError(f"{tool}: cannot be run ({e.strerror})")
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)
    return form if len(form) < len(packed) else packed


def pack_one(job):
    name, source, target, how, tool = job
    try:
        with open(source, "rb") as f:
            data = f.read()
    except OSError as e:
        return name, None, f"{source}: cannot be read ({e.strerror})"
    try:
        if how == "png":
            packed = repack_png(data, source)
            if tool:
                packed = smallest_png(source, target, packed, tool)
        else:
            packed = data
    except PackError as e:
        return name, None, str(e)
    old = None
    if os.path.isfile(target):
        with open(target, "rb") as f:
            old = f.read()
    if old != packed:
        tmp = target + ".tmp"
        with open(tmp, "wb") as f:
            f.write(packed)
        os.replace(tmp, target)
    return name, (len(data), len(packed)), None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--from", dest="source", required=True, help="the generated art")
    parser.add_argument("--to", dest="target", required=True, help="the packed art")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument("--leave-out", action="append", default=[], metavar="NAME")
    parser.add_argument("--frame-deltas", action="append", default=[], metavar="NAME")
    parser.add_argument("--pack-png", metavar="TOOL", help="salon_pack_png of a native build")
    args = parser.parse_args()
    try:
        names = manifest_names(args.manifest)
    except (OSError, PackError) as e:
        sys.exit(f"pack_assets: {e}")
    leave_out, as_is, extra = set(args.leave_out), set(), []
    for deltas in args.frame_deltas:
        path = os.path.join(args.source, deltas)
        if not os.path.isfile(path):
            print(f"pack_assets: no {deltas} in the art: its pictures are packed as usual")
            continue
        try:
            frames = delta_frame_names(path)
        except (OSError, PackError) as e:
            sys.exit(f"pack_assets: {e}")
        if not set(frames) <= set(names):
            sys.exit(f"pack_assets: {deltas} names pictures the manifest does not: "
                     f"{sorted(set(frames) - set(names))[:3]}")
        extra.append(deltas)
        as_is.add(frames[0])
        leave_out |= set(frames[1:])
    unknown = sorted(leave_out - set(names))
    if unknown:
        sys.exit(f"pack_assets: --leave-out names files the manifest does not: {unknown}")
    kept = [n for n in names if n not in leave_out] + extra
    as_is |= set(extra)
    missing = [n for n in kept if not os.path.isfile(os.path.join(args.source, n))]
    if missing:
        sys.exit(f"pack_assets: {len(missing)} file(s) of the manifest are not in "
                 f"{args.source}, for example {missing[0]!r}; build the art first")

    os.makedirs(args.target, exist_ok=True)
    for stale in set(os.listdir(args.target)) - set(kept):
        path = os.path.join(args.target, stale)
        if os.path.isfile(path) or os.path.islink(path):
            os.remove(path)
    def how(name):
        return "png" if name.lower().endswith(".png") and name not in as_is else "as is"

    jobs = [(n, os.path.join(args.source, n), os.path.join(args.target, n), how(n), args.pack_png)
            for n in kept]
    with multiprocessing.Pool(max(1, args.jobs)) as pool:
        results = pool.map(pack_one, jobs, chunksize=8)
    errors = [error for _, _, error in results if error]
    if errors:
        sys.exit("pack_assets: " + "\n  ".join(errors))
    before = sum(sizes[0] for _, sizes, _ in results)
    after = sum(sizes[1] for _, sizes, _ in results)
    print(f"pack_assets: {len(kept)} files ({len(names) + len(extra) - len(kept)} left out), "
          f"{before} bytes as generated, {after} packed")


if __name__ == "__main__":
    main()
