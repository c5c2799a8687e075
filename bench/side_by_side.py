#!/usr/bin/env python3
# mapedit and maprender side by side with Tiled on the same 128 x 128 map of 16 x 16 tiles, made from the
# forest example: the time from exec to the window being mapped (mapedit against `tiled --new-instance`,
# under Xvfb) and the time to draw the whole 2048 x 2048 picture and the picture's size (maprender against
# tmxrasterizer), runs of the two programs alternating so that both meet the same load. The pictures are
# drawn three times: from the example's sheet, from the same sheet in CPC firmware colours and from one
# with over 256 colours. The two programs' pictures must be identical.
# Run through bench/side_by_side.sh, which installs, builds and passes the paths:
#   side_by_side.py <folder for the data> <mapedit> <maprender> <window_mapped> [runs]
import os
import statistics
import struct
import subprocess
import sys
import time

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
SIZE = 128  # map cells a side
TILE = 16  # pixels a side of a drawn cell


def fail(message):
    print("side_by_side: " + message, file=sys.stderr)
    sys.exit(1)


def description(map_width, map_height, view_columns, view_rows):
    """The forest example's sheet and metatiles with square 16 x 16 cells: pieces of 4 x 8 sheet pixels
    drawn 8 x 8 (wide pixels, as in mode 0), 2 x 2 pieces a metatile."""
    header = [view_columns, view_rows, 2, 1, 1, 1, map_width, map_height, 1, 0, 0, 1,
              0, 0, 4, 8, 4, 0, 0, 8, 8, 0, 2, 2, 1, 0, 0, 1]
    with open(os.path.join(EXAMPLES, "forest.til")) as f:
        lines = f.read().split("\n")
    return "\n".join([str(n) for n in header] + lines[28:])


def read_sheet(path):
    """The rows of a 24-bit BMP, top first, as lists of (red, green, blue)."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack("<I", data[10:14])
    width, height = struct.unpack("<ii", data[18:26])
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = data[offset + y * stride:offset + y * stride + width * 3]
        rows.append([(row[3 * x + 2], row[3 * x + 1], row[3 * x]) for x in range(width)])
    return rows


def write_sheet(path, rows):
    """A 24-bit BMP of the rows, bottom-up as the format stores them."""
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) & ~3
    pixels = b"".join(bytes(c for pixel in row for c in pixel[::-1]) + bytes(stride - width * 3)
                      for row in reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def firmware_colour(number):
    levels = (0, 128, 255)
    return (levels[number // 3 % 3], levels[number // 9], levels[number % 3])


def sheets():
    """The example's sheet; the same with each of its colours replaced by a firmware colour of its own; and
    the same with every pixel's red and green changed by its place, which gives over 256 colours."""
    forest = read_sheet(os.path.join(EXAMPLES, "forest.dib"))
    seen = []
    for row in forest:
        for pixel in row:
            if pixel not in seen:
                seen.append(pixel)
    inks = [1, 24, 20, 6, 26, 0, 2, 8, 10, 12, 14, 16, 18, 22, 3, 9, 11, 13, 15, 17, 19, 21, 23, 25, 4, 5, 7]
    cpc = [[firmware_colour(inks[seen.index(p) % 27]) for p in row] for row in forest]
    many = [[(p[0] ^ x * 4, p[1] ^ y * 4, p[2]) for x, p in enumerate(row)] for y, row in enumerate(forest)]
    return {"forest": forest, "cpc": cpc, "many": many}


def make_data(folder):
    """For each sheet: NAME.til/.map/.dib for our programs; NAME-tiles.png (the 8 metatiles drawn by
    maprender) and NAME.tmx for Tiled's."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(EXAMPLES, "forest.map"), "rb") as f:
        forest = f.read()  # 24 x 16 cells, tiled over the whole map
    cells = bytes(forest[(row % 16) * 24 + column % 24] for row in range(SIZE) for column in range(SIZE))
    count = max(cells) + 1
    names = []
    for name, rows in sheets().items():
        write_sheet(os.path.join(folder, name + ".dib"), rows)
        write_sheet(os.path.join(folder, name + "-strip.dib"), rows)
        with open(os.path.join(folder, name + ".til"), "w") as f:
            f.write(description(SIZE, SIZE, 40, 30))
        with open(os.path.join(folder, name + ".map"), "wb") as f:
            f.write(cells)
        with open(os.path.join(folder, name + "-strip.til"), "w") as f:
            f.write(description(count, 1, count, 1))
        with open(os.path.join(folder, name + "-strip.map"), "wb") as f:
            f.write(bytes(range(count)))
        names.append(name)
    return cells, count, names


def write_tmx(folder, name, cells, count):
    rows = []
    for row in range(SIZE):
        rows.append(",".join(str(cells[row * SIZE + column] + 1) for column in range(SIZE)))
    with open(os.path.join(folder, name + ".tmx"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
                'tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="2" nextobjectid="1">\n'
                ' <tileset firstgid="1" name="forest" tilewidth="%d" tileheight="%d" tilecount="%d" columns="%d">\n'
                '  <image source="%s-tiles.png" width="%d" height="%d"/>\n'
                ' </tileset>\n'
                ' <layer id="1" name="level" width="%d" height="%d">\n'
                '  <data encoding="csv">\n%s\n</data>\n'
                ' </layer>\n'
                '</map>\n' % (SIZE, SIZE, TILE, TILE, TILE, TILE, count, count, name, count * TILE, TILE, SIZE, SIZE,
                              ",\n".join(rows)))


def rgba(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True,
                          timeout=60).stdout


def timed(command, env):
    start = time.perf_counter()
    result = subprocess.run(command, env=env, capture_output=True, timeout=120)
    elapsed = (time.perf_counter() - start) * 1000
    if result.returncode != 0:
        fail("%s failed: %s%s" % (" ".join(command), result.stdout.decode(), result.stderr.decode()))
    return elapsed


def window_mapped(helper, command, env):
    result = subprocess.run([helper, "30"] + command, env=env, capture_output=True, timeout=60)
    if result.returncode != 0:
        fail("%s: %s" % (" ".join(command), result.stderr.decode()))
    mapped, painted = result.stdout.decode().split()
    return float(mapped), float(painted)


def report(name, ours, theirs, goal):
    a, b = statistics.median(ours), statistics.median(theirs)
    print("%-32s ours %8.1f ms  theirs %8.1f ms  ratio %.2f  (goal %.2f: %s)" %
          (name, a, b, a / b, goal, "met" if a / b <= goal else "missed"))
    print("%-32s ours  %s" % ("", " ".join("%.1f" % t for t in ours)))
    print("%-32s theirs %s" % ("", " ".join("%.1f" % t for t in theirs)))


def main():
    if len(sys.argv) < 5:
        fail("usage: side_by_side.py <folder> <mapedit> <maprender> <window_mapped> [runs]")
    folder, mapedit, maprender, helper = [os.path.abspath(p) for p in sys.argv[1:5]]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 9
    cells, count, names = make_data(folder)
    env = dict(os.environ)
    # Tiled starts as on a fresh account, with no session to restore.
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                "XDG_CACHE_HOME": os.path.join(home, ".cache")})
    level = lambda name: os.path.join(folder, name)
    offscreen = dict(env, QT_QPA_PLATFORM="offscreen")
    # The goals of each map: the largest share of tmxrasterizer's file size and of its time.
    goals = {"forest": (1.0, 0.4), "cpc": (0.5, 0.3), "many": (1.0, 0.4)}
    for name in names:
        strip = subprocess.run([maprender, "-", level(name + "-strip.til"), "-", level(name + "-tiles.png")],
                               capture_output=True)
        if strip.returncode != 0:
            fail("cannot draw the tile set: " + strip.stdout.decode())
        write_tmx(folder, name, cells, count)

        # The pictures: the same pixels, or the comparison means nothing.
        ours_picture, their_picture = level(name + "-ours.png"), level(name + "-theirs.png")
        render = [maprender, "-", level(name + ".til"), "-", ours_picture]
        rasterize = ["tmxrasterizer", level(name + ".tmx"), their_picture]
        timed(render, env)
        timed(rasterize, offscreen)
        if rgba(ours_picture) != rgba(their_picture):
            fail("maprender's %s and tmxrasterizer's %s differ" % (ours_picture, their_picture))
        ours_size, their_size = os.path.getsize(ours_picture), os.path.getsize(their_picture)
        size_goal, time_goal = goals[name]
        shape = subprocess.run(["identify", "-format", "%wx%h, %k colours", ours_picture], capture_output=True,
                               text=True).stdout
        print("%s map: pictures identical, %s; file ours %d bytes, theirs %d bytes, ratio %.2f (goal %.2f: %s)" %
              (name, shape, ours_size, their_size, ours_size / their_size, size_goal,
               "met" if ours_size <= size_goal * their_size else "missed"))
        ours, theirs = [], []
        for _ in range(runs):
            ours.append(timed(render, env))
            theirs.append(timed(rasterize, offscreen))
        report("picture 2048 x 2048, " + name, ours, theirs, time_goal)

    # The windows: from exec to the first top-level window mapped.
    shown = [mapedit, "-", level("forest.til"), "-"]
    tiled = ["tiled", "--new-instance", level("forest.tmx")]
    window_mapped(helper, shown, env)
    window_mapped(helper, tiled, env)
    ours, theirs = [], []
    for _ in range(runs):
        ours.append(window_mapped(helper, shown, env))
        theirs.append(window_mapped(helper, tiled, env))
    report("window mapped after exec", [t[0] for t in ours], [t[0] for t in theirs], 0.35)
    report("window painted after exec", [t[1] for t in ours], [t[1] for t in theirs], 0.35)


if __name__ == "__main__":
    main()
