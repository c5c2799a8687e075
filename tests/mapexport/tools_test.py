#!/usr/bin/env python3
"""mapexport's outputs through the real tools: its cut scripts through gfxcut (block n is piece n), its
Tiled maps through tmxrasterizer (pixel for pixel as maprender -s 1 draws the map) and tiled --export-map,
their metatile flags and objects through Tiled to TMJ and TMX and back through mapimport,
and the C and assembler of random maps through GCC and pasmo (the bin target's bytes), on the bundled
examples and on random descriptions, sheets and maps."""
import os
import random
import shutil
import struct
import subprocess
import tempfile
import unittest

MAPEXPORT = os.environ["MAPEXPORT"]
GFXCUT = os.environ["GFXCUT"]
MAPRENDER = os.environ["MAPRENDER"]
MAPIMPORT = os.environ.get("MAPIMPORT", "")
EXAMPLES = os.environ["EXAMPLES_DIR"]
EMULATOR = os.environ.get("CPCTILES_EMULATOR", "").split()

# Pens for gfxcut's -p where a sheet has no palette: as many as the mode has.
PENS = {0: "0,26,6,18,2,24,20,8,13,3,15,9,11,17,23,1", 1: "0,26,6,18", 2: "0,26"}


def run(program, *arguments, cwd, stdin=None):
    return subprocess.run(EMULATOR + [program, *arguments], cwd=cwd, stdin=stdin, capture_output=True,
                          text=True)


def read_til_numbers(path):
    """The description's numbers as mapedit reads them (the files written here keep to digits, commas,
    ';' comments and line feeds), with the trailing zero."""
    numbers = []
    with open(path, encoding="latin-1") as f:
        for line in f.read().split("\n"):
            text = line.split(";")[0]
            for part in text.split(","):
                numbers.append(int(part) if part.isdigit() else 0)
    return numbers


def write_bmp8(path, width, height, pixels, palette):
    stride = (width + 3) // 4 * 4
    rows = b"".join(bytes(pixels[y][x] for x in range(width)) + b"\0" * (stride - width)
                    for y in range(height - 1, -1, -1))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    table += b"\0" * (4 * (256 - len(palette)))
    offset = 14 + 40 + 1024
    header = b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + table + rows)


def write_description(path, header, table):
    with open(path, "w") as f:
        f.write("\n".join(str(n) for n in header) + "\n")
        f.write("\n".join(str(n) for n in table) + ("\n" if table else ""))


def random_case(rng, folder, name, plain):
    """A random description, an 8-bit sheet and a map; returns (header, table)."""
    piece_width = rng.choice([2, 4, 8, 16])
    piece_height = rng.randint(1, 8)
    columns = rng.randint(1, 5)
    gap_x = rng.choice([0, 0, 2, 4, 8])
    gap_y = rng.choice([0, 0, 1, 3])
    metatile_columns, metatile_rows = rng.randint(1, 3), rng.randint(1, 3)
    map_width, map_height = rng.randint(1, 20), rng.randint(1, 14)
    sheet_width = rng.choice([32, 64, 96, 128])
    sheet_height = rng.choice([16, 32, 48])
    screen = [1, 0, 0, 1] if plain else rng.choice([[1, 0, 0, 1], [1, 0, 1, 1], [2, 1, 0, 1]])
    header = [rng.randint(1, map_width), rng.randint(1, map_height), rng.randint(1, 2), 1, 1, 1,
              map_width, map_height, 1, 0, 0, 1, rng.choice([0, 0, 8]), rng.choice([0, 2]), piece_width,
              piece_height, piece_width + gap_x, 0, 0, piece_height + gap_y, columns, 0, metatile_columns,
              metatile_rows] + screen
    table = [rng.randint(0, 2 * columns + 2) for _ in range(rng.randint(0, 12) * metatile_columns
                                                               * metatile_rows + rng.randint(0, 2))]
    write_description(os.path.join(folder, name + ".til"), header, table)
    palette = [(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(16)]
    pixels = [[rng.randrange(16) for _ in range(sheet_width)] for _ in range(sheet_height)]
    write_bmp8(os.path.join(folder, name + ".bmp"), sheet_width, sheet_height, pixels, palette)
    count = max(1, (len(table) + 1) // (metatile_columns * metatile_rows))
    cells = bytes(rng.randrange(count + 3) if rng.random() < 0.95 else rng.randrange(256)
                  for _ in range(map_width * map_height))
    with open(os.path.join(folder, name + ".map"), "wb") as f:
        f.write(cells)
    return header, table


class ToolTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mapexport-tools-")
        for name in os.listdir(EXAMPLES):
            if os.path.isfile(os.path.join(EXAMPLES, name)):  # not the cpc/ program
                shutil.copy(os.path.join(EXAMPLES, name), self.folder)
        data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
        for name in os.listdir(data):
            shutil.copy(os.path.join(data, name), self.folder)

    def tearDown(self):
        shutil.rmtree(self.folder)


class CutScripts(ToolTest):
    def check_cut(self, sheet, description, mode):
        """gfxcut run with the script as its first line says gives, block by block, what gfxcut gives for
        each piece's own rectangle, worked out here from the description's numbers. Returns False when
        mapexport refused a used piece (with a message naming it)."""
        script = os.path.join(self.folder, "pieces.cut")
        result = run(MAPEXPORT, "-s", "pieces.cut", "-m", str(mode), sheet, description, "-", "map.bin",
                     cwd=self.folder)
        numbers = read_til_numbers(os.path.join(self.folder, description))
        header, table = numbers[:28], numbers[28:]
        if result.returncode != 0:
            self.assertRegex(result.stdout, r"^error: .*: piece \d+ at -?\d+,-?\d+ \(\d+ x \d+ pixels\) does not ")
            return False
        self.assertEqual(result.stdout, "")
        with open(script) as f:
            lines = f.read().split("\n")
        command = lines[0].split()
        self.assertEqual(command[:8], ["#", "gfxcut", "-m", str(mode), "-x", "1", "-y", "1"])
        pens = "-p" in command
        used = table[:-1]
        highest = max(used, default=-1)
        if highest < 0:
            return True
        per_byte = 2 << mode
        origin_x, origin_y, width, height = header[12:16]
        column_x, row_x, column_y, row_y, columns = header[16:21]
        reference = []
        for piece in range(highest + 1):
            x = origin_x + piece % columns * column_x + piece // columns * row_x
            y = origin_y + piece % columns * column_y + piece // columns * row_y
            inside = x >= 0 and y >= 0 and x % per_byte == 0 and width % per_byte == 0
            if piece in used:
                self.assertTrue(inside, f"piece {piece} accepted at {x},{y}")
            # A piece that cannot be cut keeps its place with a block of its size from 0,0.
            reference.append(f"{x // per_byte} {y} {width // per_byte} {height} 1 1" if inside
                             else f"0 0 {width // per_byte} {height} 1 1")
        with open(os.path.join(self.folder, "reference.cut"), "w") as f:
            f.write("\n".join(reference) + "\n")
        blocks = {}
        for name in ("pieces", "reference"):
            arguments = ["-q", "-m", str(mode), "-x", "1", "-y", "1"]
            arguments += ["-p", PENS[mode]] if pens else []
            with open(os.path.join(self.folder, name + ".cut")) as stdin:
                result = run(GFXCUT, *arguments, sheet if sheet != "-" else description[:-4] + ".dib",
                             name + ".bin", cwd=self.folder, stdin=stdin)
            self.assertEqual(result.returncode, 0, result.stdout)
            with open(os.path.join(self.folder, name + ".bin"), "rb") as f:
                blocks[name] = f.read()
        block = width // per_byte * height
        self.assertEqual(len(blocks["pieces"]), (highest + 1) * block)
        for piece in range(highest + 1):
            if piece in used:
                self.assertEqual(blocks["pieces"][piece * block:(piece + 1) * block],
                                 blocks["reference"][piece * block:(piece + 1) * block], f"piece {piece}")
        return True

    def test_examples(self):
        for sheet, description, mode in [("-", "forest.til", 0), ("-", "forest.til", 1),
                                         ("-", "slanted.til", 0), ("-", "slanted.til", 1),
                                         ("-", "slanted.til", 2), ("cutme.bmp", "cutme.til", 0),
                                         ("cutme.bmp", "cutme.til", 1)]:
            with self.subTest(description=description, mode=mode):
                self.assertTrue(self.check_cut(sheet, description, mode))

    def test_random_descriptions(self):
        rng = random.Random(170)
        accepted = 0
        for trial in range(40):
            header, _ = random_case(rng, self.folder, "random", plain=False)
            # Mostly a mode the pieces' width fits, sometimes one it does not.
            modes = [mode for mode in range(3) if header[14] % (2 << mode) == 0]
            mode = rng.choice(modes) if rng.random() < 0.8 else rng.randint(0, 2)
            with self.subTest(trial=trial):
                accepted += self.check_cut("random.bmp", "random.til", mode)
        self.assertGreater(accepted, 10)


class TiledMaps(ToolTest):
    def check_tiled(self, sheet, description, map_file):
        result = run(MAPEXPORT, "-f", "tmx", sheet, description, map_file, "level.tmx", cwd=self.folder)
        self.assertEqual((result.returncode, result.stdout), (0, ""))
        self.assertTrue(os.path.exists(os.path.join(self.folder, "level-metatiles.png")))
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        # The object layer is hidden: its rectangles are no part of the map maprender draws.
        for command in (["tmxrasterizer", "--hide-layer", "objects", "level.tmx", "tiled.png"],
                        ["tiled", "--export-map", "level.tmx", "exported.tmx"]):
            done = subprocess.run(command, cwd=self.folder, capture_output=True, text=True, env=environment)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            self.assertNotIn("rror", done.stdout + done.stderr)
        result = run(MAPRENDER, "-s", "1", sheet, description, map_file, "maprender.png", cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stdout)
        # Every pixel alike: the absolute error count of ImageMagick's compare is 0.
        done = subprocess.run(["compare", "-metric", "AE", "tiled.png", "maprender.png", "null:"],
                              cwd=self.folder, capture_output=True, text=True)
        self.assertEqual(done.stderr.strip(), "0", f"{description}: pixels differ")

    def test_examples(self):
        self.check_tiled("-", "forest.til", "-")
        self.check_tiled("cutme.bmp", "cutme.til", "-")

    def test_random_descriptions_and_maps(self):
        rng = random.Random(171)
        for trial in range(12):
            random_case(rng, self.folder, "random", plain=True)
            with self.subTest(trial=trial):
                self.check_tiled("random.bmp", "random.til", "random.map")


# Flags files and objects files for the forest, each written as mapedit writes them (None: no such file).
FOREST_FLAGS = "flags solid ladder\n2 solid\n3 solid\n5 solid\n7 ladder\n"
EIGHT_FLAGS = "flags a_1 B two Unused x y z w\n0 a_1 w\n7 B two x\n200 z\n255 a_1 B two Unused x y z w\n"
OBJECTS_HEADER = "# objects: \"type NAME\" lines, then TYPE COLUMN ROW and up to four numbers 0-255\n"
ROUND_TRIPS = [
    ("flags and objects", FOREST_FLAGS,
     OBJECTS_HEADER + "type hero\ntype bat\nhero 2 13\nbat 9 4 1\nbat 17 6 0 2\n"),
    ("unused names, far metatiles, shared cells, placing order", EIGHT_FLAGS,
     OBJECTS_HEADER + "type zebra\ntype unused\ntype ant\nant 23 15 255 255 255 255\nzebra 0 0\n"
     "ant 23 15\nzebra 5 0 0 0 0 1\n"),
    ("flags alone", FOREST_FLAGS, None),
    ("types without objects", None, OBJECTS_HEADER + "type hero\n"),
    ("neither", None, None),
]


class TiledRoundTrip(ToolTest):
    """mapexport -f tmx, Tiled's own export to TMJ and from there to TMX, and mapimport from each of the
    three: the map, the flags file and the objects file come back byte for byte."""

    def write_or_remove(self, folder, name, text):
        path = os.path.join(folder, name)
        if text is None:
            if os.path.exists(path):
                os.remove(path)
        else:
            with open(path, "w") as f:
                f.write(text)

    def read(self, folder, name):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read().decode()

    def test_flags_and_objects_come_back_through_tiled(self):
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        with open(os.path.join(self.folder, "forest.map"), "rb") as f:
            cells = f.read()
        for title, flags, objects in ROUND_TRIPS:
            with self.subTest(title):
                self.write_or_remove(self.folder, "forest.flags", flags)
                self.write_or_remove(self.folder, "forest.objects", objects)
                result = run(MAPEXPORT, "-f", "tmx", "-", "forest.til", "-", "level.tmx", cwd=self.folder)
                self.assertEqual((result.returncode, result.stdout), (0, ""))
                for source, target in (("level.tmx", "level.tmj"), ("level.tmj", "again.tmx")):
                    done = subprocess.run(["tiled", "--export-map", source, target], cwd=self.folder,
                                          capture_output=True, text=True, env=environment)
                    self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                for tiled_map in ("level.tmx", "level.tmj", "again.tmx"):
                    folder = os.path.join(self.folder, "import")
                    shutil.rmtree(folder, ignore_errors=True)
                    os.mkdir(folder)
                    for name in ("forest.til", "forest.dib"):
                        shutil.copy(os.path.join(self.folder, name), folder)
                    result = run(MAPIMPORT, "-", "forest.til", os.path.join(self.folder, tiled_map), "-",
                                 cwd=folder)
                    self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""), tiled_map)
                    with open(os.path.join(folder, "forest.map"), "rb") as f:
                        self.assertEqual(f.read(), cells, tiled_map)
                    self.assertEqual(self.read(folder, "forest.flags"), flags, tiled_map)
                    self.assertEqual(self.read(folder, "forest.objects"), objects, tiled_map)

    def test_files_that_hold_the_same_keep_every_byte(self):
        # The example's files, comments and all, are left as they are by an import of their own export.
        before = {name: self.read(self.folder, name) for name in ("forest.flags", "forest.objects")}
        self.assertNotIn(None, before.values())
        result = run(MAPEXPORT, "-f", "tmx", "-", "forest.til", "-", "level.tmx", cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stdout)
        stamps = {name: os.stat(os.path.join(self.folder, name)).st_mtime_ns for name in before}
        result = run(MAPIMPORT, "-", "forest.til", "level.tmx", "-", cwd=self.folder)
        self.assertEqual((result.returncode, result.stdout), (0, ""))
        for name, text in before.items():
            self.assertEqual(self.read(self.folder, name), text, name)
            self.assertEqual(os.stat(os.path.join(self.folder, name)).st_mtime_ns, stamps[name], name)


class RandomSources(ToolTest):
    def test_c_and_assembler_hold_the_bin_bytes(self):
        rng = random.Random(172)
        for trial in range(12):
            header, _ = random_case(rng, self.folder, "random", plain=False)
            options = []
            width, height = header[6], header[7]
            if rng.random() < 0.6:
                room_columns = rng.choice([d for d in range(1, width + 1) if width % d == 0])
                room_rows = rng.choice([d for d in range(1, height + 1) if height % d == 0])
                options += ["-r", f"{room_columns}x{room_rows}"]
            options += ["-o", rng.choice(["rows", "columns"])]
            bits = rng.choice([1, 2, 4, 8])
            if bits < 8:
                # Cells that fit the bits.
                path = os.path.join(self.folder, "random.map")
                with open(path, "rb") as f:
                    cells = bytes(c & ((1 << bits) - 1) for c in f.read())
                with open(path, "wb") as f:
                    f.write(cells)
                options += ["-b", str(bits)]
            metatiles = (len(_) + 1) // (header[22] * header[23]) > 0 and rng.random() < 0.7
            options += ["-t"] if metatiles else []
            with self.subTest(trial=trial, options=options):
                self.assertEqual(run(MAPEXPORT, *options, "random.bmp", "random.til", "random.map", "raw.bin",
                                     cwd=self.folder).returncode, 0)
                self.assertEqual(run(MAPEXPORT, *options, "-f", "asm", "random.bmp", "random.til",
                                     "random.map", "random.s", cwd=self.folder).returncode, 0)
                self.assertEqual(run(MAPEXPORT, *options, "-f", "c", "-l", "random.h", "random.bmp",
                                     "random.til", "random.map", "random.c", cwd=self.folder).returncode, 0)
                with open(os.path.join(self.folder, "raw.bin"), "rb") as f:
                    raw = f.read()
                subprocess.run(["pasmo", "random.s", "assembled.bin"], cwd=self.folder, check=True,
                               capture_output=True)
                with open(os.path.join(self.folder, "assembled.bin"), "rb") as f:
                    self.assertEqual(f.read(), raw)
                with open(os.path.join(self.folder, "dump.c"), "w") as f:
                    f.write('#include <stdio.h>\n#include "random.h"\nint main(void) {\n'
                            "    fwrite(random, 1, sizeof random, stdout);\n")
                    if metatiles:
                        f.write("    fwrite(random_METATILES, 1, sizeof random_METATILES, stdout);\n")
                    f.write("    return 0;\n}\n")
                subprocess.run(["gcc", "-std=c99", "-Wall", "-Werror", "dump.c", "random.c", "-o", "dump"],
                               cwd=self.folder, check=True)
                dumped = subprocess.run(["./dump"], cwd=self.folder, check=True, capture_output=True).stdout
                self.assertEqual(dumped, raw)
                # Compressed, each array a ZX0 stream: the sources still compile and assemble, the header
                # declares what the C source defines.
                for form, target, tools in [("c", "zx0.c", [["gcc", "-std=c99", "-Wall", "-Werror", "-c", "uses.c"],
                                                              ["sdcc", "-mz80", "--Werror", "-c", "zx0.c"]]),
                                            ("asm", "zx0.asm", [["pasmo", "zx0.asm", "zx0.bin"]]),
                                            ("sdas", "zx0.s", [["sdasz80", "-g", "-o", "zx0.rel", "zx0.s"]])]:
                    listing = ["-l", "zx0.h"] if form == "c" else []
                    result = run(MAPEXPORT, *options, "-c", "zx0", "-f", form, *listing, "random.bmp",
                                 "random.til", "random.map", target, cwd=self.folder)
                    self.assertEqual(result.returncode, 0, result.stdout)
                    with open(os.path.join(self.folder, "uses.c"), "w") as f:
                        f.write('#include "zx0.h"\n#include "zx0.c"\n')
                    for tool in tools:
                        done = subprocess.run(tool, cwd=self.folder, capture_output=True, text=True)
                        self.assertEqual(done.returncode, 0, f"{tool}: {done.stdout}{done.stderr}")


if __name__ == "__main__":
    unittest.main()
