#!/usr/bin/env python3
# How long gfxcut takes to write the preview (-r) of its largest output and mapedit-headless the canvas
# (MAPEDIT_CANVAS) of a large window, with the sizes of the pictures; two builds may be given, and their
# runs alternate so that both meet the same load.
#   pictures.py <folder for the data> <runs> <gfxcut> <mapedit-headless> [<gfxcut> <mapedit-headless>]
import os
import shutil
import statistics
import struct
import subprocess
import sys
import time

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")


def bmp8(path, width, height, pen):
    """An uncompressed 8-bit BMP of width x height pixels, pen(x, y) each, with a grey palette."""
    stride = (width + 3) & ~3
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytes(pen(x, y) for x in range(width))
        rows.append(row + bytes(stride - width))
    pixels = b"".join(rows)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + pixels)


def make_data(folder):
    """The largest mode 0 source (512 x 1024) drawn as 8 x 8 tiles of 16 pens, cut whole (64 KiB); and the
    forest example's sheet and metatiles on a 128 x 128 map shown in a window of 40 x 30 cells."""
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, "source.bmp")
    if not os.path.exists(source):
        bmp8(source, 512, 1024, lambda x, y: (x // 8 * 3 + y // 8 * 5 + (x ^ y) % 3) % 16)
    shutil.copy(os.path.join(EXAMPLES, "forest.dib"), os.path.join(folder, "level.dib"))
    with open(os.path.join(EXAMPLES, "forest.til")) as f:
        lines = f.read().split("\n")
    # 40 x 30 cells in the window, a 128 x 128 map, the rest as the example has it
    lines[0:2], lines[6:8] = ["40", "30"], ["128", "128"]
    with open(os.path.join(folder, "level.til"), "w") as f:
        f.write("\n".join(lines))
    with open(os.path.join(EXAMPLES, "forest.map"), "rb") as f:
        forest = f.read()
    with open(os.path.join(folder, "level.map"), "wb") as f:
        f.write(bytes(forest[(row % 16) * 24 + column % 24] for row in range(128) for column in range(128)))


def timed(command, **options):
    start = time.perf_counter()
    result = subprocess.run(command, capture_output=True, timeout=120, **options)
    elapsed = (time.perf_counter() - start) * 1000
    if result.returncode != 0:
        sys.exit("pictures: %s failed: %s%s" % (" ".join(command), result.stdout.decode(), result.stderr.decode()))
    return elapsed


def main():
    if len(sys.argv) < 5 or len(sys.argv) % 2 == 0:
        sys.exit("usage: pictures.py <folder> <runs> <gfxcut> <mapedit-headless> [<gfxcut> <mapedit-headless>]")
    folder = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2])
    builds = [(os.path.abspath(sys.argv[i]), os.path.abspath(sys.argv[i + 1])) for i in range(3, len(sys.argv), 2)]
    make_data(folder)
    at = lambda name: os.path.join(folder, name)
    jobs = []
    for number, (gfxcut, headless) in enumerate(builds):
        preview, canvas = at("preview%d.png" % number), at("canvas%d.png" % number)
        jobs.append(("gfxcut -r, build %d" % number, preview,
                     lambda g=gfxcut, p=preview: timed([g, "-m", "0", "-r", p, at("source.bmp"), at("cut.bin")],
                                                        input=b"0 0 64 256 1 1\n")))
        jobs.append(("MAPEDIT_CANVAS, build %d" % number, canvas,
                     lambda h=headless, c=canvas: timed([h, at("level.dib"), at("level.til"), at("level.map")],
                                                         input=b"", env=dict(os.environ, MAPEDIT_CANVAS=c))))
    times = {name: [] for name, _, _ in jobs}
    for _ in range(runs + 1):
        for name, _, run in jobs:
            times[name].append(run())
    for name, picture, _ in jobs:
        size = subprocess.run(["identify", "-format", "%wx%h", picture], capture_output=True, text=True).stdout
        print("%-28s %7.1f ms  %9d bytes  %s   runs: %s" % (name, statistics.median(times[name][1:]),
              os.path.getsize(picture), size, " ".join("%.1f" % t for t in times[name][1:])))


if __name__ == "__main__":
    main()
