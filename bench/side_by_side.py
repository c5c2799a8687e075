#!/usr/bin/env python3
# mapedit and maprender side by side with Tiled on the same 128 x 128 map of 16 x 16 tiles, made from the
# forest example: the time from exec to the window being mapped (mapedit against `tiled --new-instance`,
# under Xvfb) and the time to draw the whole 2048 x 2048 picture (maprender against tmxrasterizer), runs
# of the two programs alternating so that both meet the same load. The two pictures must be identical.
# Run through bench/side_by_side.sh, which installs, builds and passes the paths:
#   side_by_side.py <folder for the data> <mapedit> <maprender> <window_mapped> [runs]
import os
import shutil
import statistics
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


def make_data(folder):
    """level.til/.map/.dib for our programs; tiles.png (the 8 metatiles drawn by maprender) and level.tmx
    for Tiled's."""
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(EXAMPLES, "forest.dib"), os.path.join(folder, "level.dib"))
    shutil.copy(os.path.join(EXAMPLES, "forest.dib"), os.path.join(folder, "strip.dib"))
    with open(os.path.join(EXAMPLES, "forest.map"), "rb") as f:
        forest = f.read()  # 24 x 16 cells, tiled over the whole map
    cells = bytes(forest[(row % 16) * 24 + column % 24] for row in range(SIZE) for column in range(SIZE))
    with open(os.path.join(folder, "level.til"), "w") as f:
        f.write(description(SIZE, SIZE, 40, 30))
    with open(os.path.join(folder, "level.map"), "wb") as f:
        f.write(cells)
    count = max(cells) + 1
    with open(os.path.join(folder, "strip.til"), "w") as f:
        f.write(description(count, 1, count, 1))
    with open(os.path.join(folder, "strip.map"), "wb") as f:
        f.write(bytes(range(count)))
    return cells, count


def write_tmx(folder, cells, count):
    rows = []
    for row in range(SIZE):
        rows.append(",".join(str(cells[row * SIZE + column] + 1) for column in range(SIZE)))
    with open(os.path.join(folder, "level.tmx"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
                'tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="2" nextobjectid="1">\n'
                ' <tileset firstgid="1" name="forest" tilewidth="%d" tileheight="%d" tilecount="%d" columns="%d">\n'
                '  <image source="tiles.png" width="%d" height="%d"/>\n'
                ' </tileset>\n'
                ' <layer id="1" name="level" width="%d" height="%d">\n'
                '  <data encoding="csv">\n%s\n</data>\n'
                ' </layer>\n'
                '</map>\n' % (SIZE, SIZE, TILE, TILE, TILE, TILE, count, count, count * TILE, TILE, SIZE, SIZE,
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
    cells, count = make_data(folder)
    env = dict(os.environ)
    # Tiled starts as on a fresh account, with no session to restore.
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                "XDG_CACHE_HOME": os.path.join(home, ".cache")})
    level = lambda name: os.path.join(folder, name)
    strip = subprocess.run([maprender, "-", level("strip.til"), "-", level("tiles.png")], capture_output=True)
    if strip.returncode != 0:
        fail("cannot draw the tile set: " + strip.stdout.decode())
    write_tmx(folder, cells, count)

    # The pictures: the same pixels, or the comparison means nothing.
    offscreen = dict(env, QT_QPA_PLATFORM="offscreen")
    ours_picture, their_picture = level("ours.png"), level("theirs.png")
    render = [maprender, "-", level("level.til"), "-", ours_picture]
    rasterize = ["tmxrasterizer", level("level.tmx"), their_picture]
    timed(render, env)
    timed(rasterize, offscreen)
    if rgba(ours_picture) != rgba(their_picture):
        fail("maprender's %s and tmxrasterizer's %s differ" % (ours_picture, their_picture))
    print("pictures: identical, %s" % subprocess.run(["identify", ours_picture], capture_output=True,
                                                      text=True).stdout.split(" ")[2])
    ours, theirs = [], []
    for _ in range(runs):
        ours.append(timed(render, env))
        theirs.append(timed(rasterize, offscreen))
    report("picture 2048 x 2048", ours, theirs, 0.4)

    # The windows: from exec to the first top-level window mapped.
    shown = [mapedit, "-", level("level.til"), "-"]
    tiled = ["tiled", "--new-instance", level("level.tmx")]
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
