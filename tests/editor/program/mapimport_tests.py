#!/usr/bin/env python3
# Runs mapimport as a user would, on copies of the examples in a temporary folder: the golden cases of
# tests/editor/data/mapimport (arguments in <case>.args; the lines, status and map expected in <case>.stdout,
# .status, .stderr and .map; UPDATE_GOLDEN=1 writes the lines and status), round trips through maprender,
# mapedit-headless and Tiled, -a from a foreign cell and from nothing, and how the files are written.
import os
import re
import shlex
import shutil
import stat
import subprocess
import tempfile
import unittest

MAPIMPORT = os.environ["MAPIMPORT"]
MAPRENDER = os.environ["MAPRENDER"]
HEADLESS = os.environ.get("MAPEDIT_HEADLESS", "")
MAPEXPORT = os.environ.get("MAPEXPORT", "")
EXAMPLES = os.environ["EXAMPLES_DIR"]
EMULATOR = shlex.split(os.environ.get("CPCTILES_EMULATOR", ""))
HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "..", "data", "mapimport")
TMX = os.path.join(HERE, "..", "data", "tmx")
UPDATE = os.environ.get("UPDATE_GOLDEN") == "1"


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Folder(unittest.TestCase):
    """A temporary folder holding the examples, the golden cases' pictures and the Tiled maps."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="mapimport-program-")
        self.addCleanup(shutil.rmtree, self.root)
        for name in ("forest.dib", "forest.til", "forest.map", "slanted.dib", "slanted.til", "slanted.map"):
            shutil.copy(os.path.join(EXAMPLES, name), self.root)
        for folder in (CASES, TMX):
            for name in os.listdir(folder):
                if name.endswith((".png", ".tmx")):
                    shutil.copy(os.path.join(folder, name), self.root)
        self.forest = read(os.path.join(EXAMPLES, "forest.map"))

    def path(self, name):
        return os.path.join(self.root, name)

    def run_program(self, program, args):
        result = subprocess.run(EMULATOR + [program] + args, capture_output=True, cwd=self.root, timeout=120)
        self.last_stderr = result.stderr.decode()
        return result.returncode, result.stdout.decode()

    def mapimport(self, args):
        return self.run_program(MAPIMPORT, args)

    def render(self, sheet, til, map_path, picture, extra=()):
        self.assertEqual(self.run_program(MAPRENDER, list(extra) + [sheet, til, map_path, picture]), (0, ""))
        return read(self.path(picture))

    def same_picture(self, a, b):
        """Whether two pictures have the same pixels, as ImageMagick counts them."""
        result = subprocess.run(["compare", "-metric", "AE", self.path(a), self.path(b), "null:"],
                                capture_output=True, cwd=self.root)
        return result.stderr.decode().strip() == "0"


class Golden(Folder):
    def test_every_case(self):
        cases = sorted(name[:-5] for name in os.listdir(CASES) if name.endswith(".args"))
        self.assertTrue(cases)
        for case in cases:
            with self.subTest(case=case):
                self.setUp()
                with open(os.path.join(CASES, case + ".args")) as f:
                    args = shlex.split(f.read())
                status, out = self.mapimport(args)
                # Under Wine lines end in CR LF and the usage line names the program as Windows saw it.
                out = re.sub(r"^usage: \S+ ", "usage: mapimport ", out.replace("\r\n", "\n"), flags=re.M)
                self.last_stderr = re.sub(r"^\S+ --help", "mapimport --help",
                                          self.last_stderr.replace("\r\n", "\n"), flags=re.M)
                expected = os.path.join(CASES, case)
                if UPDATE:
                    with open(expected + ".stdout", "w") as f:
                        f.write(out)
                    with open(expected + ".status", "w") as f:
                        f.write("%d\n" % status)
                    if self.last_stderr:
                        with open(expected + ".stderr", "w") as f:
                            f.write(self.last_stderr)
                    elif os.path.exists(expected + ".stderr"):
                        os.remove(expected + ".stderr")
                with open(expected + ".stdout") as f:
                    self.assertEqual(out, f.read())
                with open(expected + ".status") as f:
                    self.assertEqual(status, int(f.read()))
                stderr = ""
                if os.path.exists(expected + ".stderr"):
                    with open(expected + ".stderr") as f:
                        stderr = f.read()
                self.assertEqual(self.last_stderr, stderr)
                if os.path.exists(expected + ".map"):
                    self.assertEqual(read(self.path("out.map")), read(expected + ".map"))
                if status != 0:
                    self.assertFalse(os.path.exists(self.path("out.map")))


class HelpAndVersion(Folder):
    def test_help_and_version(self):
        status, out = self.mapimport(["--help"])
        self.assertEqual(status, 0)
        self.assertTrue(out.startswith("usage: %s [-p F0,F1,...] [-s N] [-a] [-o OVERLAY.png] [-l LAYER] "
                                       "<tilemap.dib|-> tilemap.til level.png|level.tmx|level.tmj <tilemap.map|->\n"
                                       % MAPIMPORT))
        for option in ("-p F0,F1,...", "-s N", "-a ", "-o OVERLAY.png", "-l LAYER", "--version"):
            self.assertIn("  " + option, out)
        self.assertEqual(self.mapimport(["--version"]), (0, "mapimport %s\n" % os.environ["CPCTILES_VERSION"]))


class RoundTrips(Folder):
    def test_a_foreign_cell_becomes_one_new_metatile_that_maprender_and_mapedit_draw(self):
        subprocess.run(["convert", self.path("forest.dib"), self.path("sheet.png")], check=True)
        shutil.copy(self.path("forest.til"), self.path("level.til"))
        before = read(self.path("level.til"))
        status, out = self.mapimport(["-o", "overlay.png", "-a", "sheet.png", "level.til", "foreign.png", "new.map"])
        self.assertEqual((status, out), (0, "added 1 metatile to level.til with 1 new piece in sheet.png: "
                                            "8 (1 cell)\n"))
        grown = read(self.path("level.til"))
        self.assertEqual(grown[:len(before)], before)
        self.assertEqual(grown[len(before):], b"32,5,6,7;metatile 8: added by mapimport\n")
        self.render("sheet.png", "level.til", "new.map", "back.png")
        self.assertTrue(self.same_picture("back.png", "foreign.png"))
        self.assertFalse(self.same_picture("overlay.png", "foreign.png"))
        expected = bytearray(self.forest)
        expected[3 * 24 + 5] = 8
        self.assertEqual(read(self.path("new.map")), bytes(expected))
        # mapedit opens the grown project as it is and leaves the map alone.
        if HEADLESS:
            self.assertEqual(self.run_program(HEADLESS, ["sheet.png", "level.til", "new.map"]), (0, ""))
            self.assertEqual(read(self.path("new.map")), bytes(expected))
        # Imported again, the picture matches without anything new.
        self.assertEqual(self.mapimport(["sheet.png", "level.til", "foreign.png", "again.map"]), (0, ""))
        self.assertEqual(read(self.path("again.map")), bytes(expected))

    def test_a_picture_alone_with_an_empty_table_makes_sheet_description_and_map(self):
        with open(self.path("forest.til"), "rb") as f:
            header = b"".join(f.readlines()[:28])
        with open(self.path("new.til"), "wb") as f:
            f.write(header)
        status, out = self.mapimport(["-a", "-", "new.til", "level.png", "-"])
        self.assertEqual(status, 0, out)
        self.assertTrue(out.startswith("added 7 metatiles to new.til with 25 new pieces in new.png: 0 (296 cells), "), out)
        self.render("-", "new.til", "-", "back.png")
        self.assertTrue(self.same_picture("back.png", "level.png"))

    def test_random_maps_come_back_from_maprender(self):
        import random
        generator = random.Random(19)
        for round in range(5):
            cells = bytes(generator.randrange(8) for _ in range(24 * 16))
            with open(self.path("random.map"), "wb") as f:
                f.write(cells)
            for extra in ([], ["-s", "3"]):
                self.render("forest.dib", "forest.til", "random.map", "random.png", extra)
                self.assertEqual(self.mapimport(extra + ["-", "forest.til", "random.png", "back.map"]), (0, ""))
                self.assertEqual(read(self.path("back.map")), cells)

    @unittest.skipUnless(MAPEXPORT, "mapexport is not built")
    def test_mapexport_as_tiled_map_comes_back(self):
        for name in ("forest", "random"):
            with self.subTest(map=name):
                if name == "random":
                    import random
                    cells = bytes(random.Random(5).randrange(8) for _ in range(24 * 16))
                    with open(self.path("forest.map"), "wb") as f:
                        f.write(cells)
                else:
                    cells = self.forest
                self.assertEqual(self.run_program(MAPEXPORT, ["-f", "tmx", "-", "forest.til", "-", "out.tmx"])[0], 0)
                self.assertEqual(self.mapimport(["-", "forest.til", "out.tmx", "back.map"]), (0, ""))
                self.assertEqual(read(self.path("back.map")), cells)

    @unittest.skipUnless(shutil.which("tiled"), "tiled is not installed")
    def test_maps_tiled_writes_now(self):
        # Each fixture written again by the Tiled on this machine reads as the forest map.
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for encoding in ("csv", "base64", "zlib", "gzip"):
            for target in ("again.tmx", "again.tmj"):
                with self.subTest(encoding=encoding, target=target):
                    subprocess.run(["tiled", "--export-map", "forest-%s.tmx" % encoding, target], cwd=self.root,
                                   env=env, check=True, capture_output=True, timeout=120)
                    self.assertEqual(self.mapimport(["-", "forest.til", target, "out.map"]), (0, ""))
                    self.assertEqual(read(self.path("out.map")), self.forest)
                    os.remove(self.path("out.map"))


class SharedSheet(Folder):
    FOREST_PENS = "0,26,6,18,2,24,20,8,13,3,15,9,11,17,23,1"

    def header(self, width, height):
        with open(self.path("forest.til"), "rb") as f:
            lines = f.readlines()[:28]
        lines[0], lines[1], lines[6], lines[7] = (b"%d\n" % n for n in (min(width, 12), min(height, 8), width, height))
        return b"".join(lines)

    def test_two_descriptions_on_one_sheet_keep_every_drawing(self):
        # A 24 x 16 level starts the sheet from nothing; a 12 x 8 level with the same table adds a cell of its
        # own; the large level then adds another one. Nothing the small level drew may change.
        with open(self.path("big.til"), "wb") as f:
            f.write(self.header(24, 16))
        self.assertEqual(self.mapimport(["-a", "shared.png", "big.til", "level.png", "big.map"])[0], 0)
        with open(self.path("big.til"), "rb") as f:
            table = b"".join(f.readlines()[28:])
        with open(self.path("small.til"), "wb") as f:
            f.write(self.header(12, 8) + table)
        subprocess.run(["convert", self.path("foreign.png"), "-crop", "384x256+0+0", "+repage",
                        self.path("small.png")], check=True)
        status, out = self.mapimport(["-a", "shared.png", "small.til", "small.png", "small.map"])
        self.assertEqual(status, 0, out)
        self.assertIn("1 new piece", out)
        subprocess.run(["convert", self.path("level.png"), "-fill", "#FF00FF", "-draw", "rectangle 640,384 655,399",
                        self.path("big-foreign.png")], check=True)
        status, out = self.mapimport(["-a", "shared.png", "big.til", "big-foreign.png", "big.map"])
        self.assertEqual(status, 0, out)
        self.assertIn("1 new piece", out)
        for til, picture in (("small.til", "small.png"), ("big.til", "big-foreign.png"), ("big.til", "level.png")):
            with self.subTest(level=til, picture=picture):
                self.assertEqual(self.mapimport(["shared.png", til, picture, "again.map"]), (0, ""))
                self.render("shared.png", til, "again.map", "back.png")
                self.assertTrue(self.same_picture("back.png", picture))

    def test_the_sheet_with_pens_gives_the_same_gfxcut_bytes_with_and_without_them(self):
        gfxcut = os.path.join(os.path.dirname(MAPIMPORT), "gfxcut")
        if not MAPEXPORT or not os.path.exists(gfxcut):
            self.skipTest("mapexport or gfxcut is not built")
        with open(self.path("new.til"), "wb") as f:
            f.write(self.header(24, 16))
        status, out = self.mapimport(["-a", "-p", self.FOREST_PENS, "-", "new.til", "level.png", "-"])
        self.assertEqual(status, 0, out)
        self.assertEqual(self.run_program(MAPEXPORT, ["-s", "new.cut", "-m", "0", "-", "new.til", "-", "new.bin"])[0], 0)
        with open(self.path("new.cut")) as f:
            first = f.readline()
        self.assertNotIn("-p", first)
        # The forest's own sheet, cut with its pens, is the game's bytes: the new sheet's pieces, in their new
        # order, must be the same blocks.
        outputs = []
        for pens in ([], ["-p", self.FOREST_PENS]):
            with open(self.path("new.cut"), "rb") as script:
                result = subprocess.run(EMULATOR + [gfxcut, "-m", "0", "-x", "1", "-y", "1"] + pens +
                                        ["new.png", "tiles.bin"], stdin=script, cwd=self.root, capture_output=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            outputs.append(read(self.path("tiles.bin")))
        self.assertEqual(outputs[0], outputs[1])
        self.assertEqual(self.run_program(MAPEXPORT, ["-s", "forest.cut", "-m", "0", "-", "forest.til", "-", "forest.bin"])[0], 0)
        with open(self.path("forest.cut"), "rb") as script:
            subprocess.run(EMULATOR + [gfxcut, "-m", "0", "-x", "1", "-y", "1", "-p", self.FOREST_PENS, "forest.dib",
                                       "forest-tiles.bin"], stdin=script, cwd=self.root, check=True, capture_output=True)
        forest_blocks = read(self.path("forest-tiles.bin"))
        block = 2 * 8
        forest_set = {forest_blocks[i:i + block] for i in range(0, len(forest_blocks), block)}
        new_set = {outputs[0][i:i + block] for i in range(0, len(outputs[0]), block)}
        self.assertTrue(new_set <= forest_set, "a piece of the new sheet is no piece of the forest")


class Saving(Folder):
    def test_the_map_is_replaced_safely_its_tail_and_permissions_kept(self):
        tail = b"second level" * 3
        with open(self.path("forest.map"), "wb") as f:
            f.write(bytes(24 * 16) + tail)
        os.chmod(self.path("forest.map"), 0o640)
        status, out = self.mapimport(["-", "forest.til", "level.png", "-"])
        self.assertEqual((status, out), (0, ""))
        self.assertIn("bytes past the map are kept", self.last_stderr)
        self.assertEqual(read(self.path("forest.map")), self.forest + tail)
        self.assertEqual(stat.S_IMODE(os.stat(self.path("forest.map")).st_mode), 0o640)

    def test_messages_say_what_a_file_is_and_agree_in_number(self):
        with open(self.path("level.tmj"), "w") as f:
            f.write('{ "type": "map", "tilewidth": 8, "tileheight": 8, "layers": [] }\n')
        self.assertEqual(self.mapimport(["-", "forest.til", "level.tmj", "out.map"]),
                         (1, "error: level.tmj: the map holds no tile layer!\n"))
        with open(self.path("forest-csv.tmx")) as f:
            tmx = f.read()
        for beyond, line in (("98,2,", "tile 97 lies beyond"), ("98,99,", "tiles 97, 98 lie beyond")):
            with self.subTest(beyond=beyond):
                with open(self.path("beyond.tmx"), "w") as f:
                    f.write(tmx.replace("2,2,", beyond, 1))
                self.assertEqual(self.mapimport(["-", "forest.til", "beyond.tmx", "out.map"]), (0, ""))
                self.assertIn(line + " the ", self.last_stderr)

    def test_nothing_is_written_over_an_input_or_a_file_that_is_not_a_png(self):
        cases = [
            (["-", "forest.til", "level.png", "level.png"], "error: level.png holds a PNG picture, not a map!\n"),
            (["-", "forest.til", "forest-csv.tmx", "forest-csv.tmx"],
             "error: forest-csv.tmx is the level: not written over!\n"),
            (["-o", "forest.til", "-", "forest.til", "level.png", "out.map"],
             "error: forest.til is the tile description: not written over!\n"),
            (["-o", "forest.dib", "-", "forest.til", "level.png", "out.map"],
             "error: forest.dib is the tile sheet: not written over!\n"),
            (["-o", "forest.map", "-", "forest.til", "level.png", "out.map"],
             "error: forest.map exists and is not a PNG file: not written over!\n"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(self.mapimport(args), (1, expected))
        self.assertFalse(os.path.exists(self.path("out.map")))
        self.assertEqual(read(self.path("forest.map")), self.forest)


if __name__ == "__main__":
    unittest.main()
