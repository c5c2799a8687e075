#!/usr/bin/env python3
# Runs mapedit, mapedit-headless and maprender as a user would, on copies of the forest example in a
# temporary folder: start-up errors and derived paths, key and mouse scripts, how the map is written back,
# and whole-map pictures.
import os
import shlex
import shutil
import stat
import struct
import subprocess
import tempfile
import unittest

MAPEDIT = os.environ["MAPEDIT"]
HEADLESS = os.environ["MAPEDIT_HEADLESS"]
MAPRENDER = os.environ.get("MAPRENDER", "")
EXAMPLES = os.environ["EXAMPLES_DIR"]
# What the programs of a cross build run under, e.g. "qemu-i386 -L /"; empty for a native build.
EMULATOR = shlex.split(os.environ.get("CPCTILES_EMULATOR", ""))
MAP_SIZE = 24 * 16


def without_display():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "MAPEDIT_CANVAS"):
        env.pop(name, None)
    return env


class Folder(unittest.TestCase):
    """A temporary folder holding levels/forest.dib, forest.til and forest.map."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="mapedit-program-")
        self.addCleanup(shutil.rmtree, self.root)
        self.levels = os.path.join(self.root, "levels")
        os.mkdir(self.levels)
        for name in ("forest.dib", "forest.til", "forest.map", "slanted.dib", "slanted.til", "slanted.map"):
            shutil.copy(os.path.join(EXAMPLES, name), self.levels)
        self.example_map = read(os.path.join(EXAMPLES, "forest.map"))

    def path(self, name):
        return os.path.join(self.levels, name)

    def run_program(self, program, args, keys="", env=None, timeout=30):
        result = subprocess.run(EMULATOR + [program] + args, input=keys.encode(), capture_output=True,
                                timeout=timeout,
                                cwd=self.root, env=env if env is not None else without_display())
        self.last_stderr = result.stderr.decode()
        return result.returncode, result.stdout.decode()

    def headless(self, keys, map_path=None, env=None):
        return self.run_program(HEADLESS, ["-", self.path("forest.til"), map_path or "-"], keys, env)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class StartupErrors(Folder):
    def test_errors_before_the_window_name_the_file(self):
        til = self.path("forest.til")
        usage = "usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|->\n"
        os.mkdir(os.path.join(self.root, "other"))
        with open(til) as f:
            lines = f.read().split("\n")
        lines[6:8] = ["200;mapWidth", "100;mapHeight"]
        with open(os.path.join(self.root, "other", "bad.til"), "w") as f:
            f.write("\n".join(lines))
        cases = [
            (["-", til], usage % MAPEDIT),
            (["-", til, "-", "extra"], usage % MAPEDIT),
            (["levels/forest.dib", "levels/forest", "levels/forest.map"], usage % MAPEDIT),
            # the last '.' counts wherever it stands
            (["-", "levels.old/forest", "-"], "error: cannot open levels.dib!\n"),
            # the sheet is loaded first, so with both missing the sheet is named
            (["-", "missing/forest.til", "-"], "error: cannot open missing/forest.dib!\n"),
            (["levels/forest.dib", "missing/forest.til", "-"], "error: cannot open missing/forest.til!\n"),
            (["levels/forest.dib", "levels/forest.til", "levels/absent.map"],
             "error: cannot open levels/absent.map!\n"),
            (["levels/forest.dib", "levels", "-"], usage % MAPEDIT),
            (["levels/forest.dib", "other/bad.til", "levels/forest.map"],
             "error: other/bad.til: mapWidth x mapHeight is 20000 cells, at most 16384!\n"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                status, output = self.run_program(MAPEDIT, args)
                self.assertEqual((status, output), (1, expected))
        self.assertEqual(read(self.path("forest.map")), self.example_map)

    def test_a_missing_derived_map_is_named(self):
        os.remove(self.path("forest.map"))
        status, output = self.run_program(MAPEDIT, ["-", "levels/forest.til", "-"])
        self.assertEqual((status, output), (1, "error: cannot open levels/forest.map!\n"))

    @unittest.skipIf(os.environ.get("MAPEDIT_BACKEND") == "headless", "mapedit is built without a window")
    def test_without_a_display_the_window_cannot_be_made_and_the_map_is_untouched(self):
        status, output = self.run_program(MAPEDIT, ["-", "levels/forest.til", "-"], timeout=10)
        self.assertEqual((status, output), (1, "error: cannot create window!\n"))
        self.assertEqual(self.last_stderr, "")  # the one line is all the user sees
        self.assertEqual(read(self.path("forest.map")), self.example_map)


class KeyScripts(Folder):
    def test_dashes_derive_both_paths_and_the_edits_are_saved(self):
        status, output = self.run_program(HEADLESS, ["-", "levels/forest.til", "-"],
                                          "# paint a 2 x 2 block with the tree\nCtrl+Right\nctrl+right\n\n"
                                          "Shift+Right\nShift+Down\nShift+Space\n")
        self.assertEqual((status, output), (0, ""))
        expected = bytearray(self.example_map)
        for i in (0, 1, 24, 25):
            expected[i] = 2
        self.assertEqual(read(self.path("forest.map")), bytes(expected))

    def test_an_unknown_key_name_stops_the_run_before_anything_is_written(self):
        for name in ("Rigth", "Ctrl+", "Hyper+A", "F13"):
            with self.subTest(name=name):
                status, output = self.headless("Space\n%s\nRight\n" % name)
                self.assertEqual((status, output), (1, "error: unknown key name %s!\n" % name))
                self.assertEqual(read(self.path("forest.map")), self.example_map)

    def test_alt_f4_closes_the_window_and_later_keys_are_not_read(self):
        status, _ = self.headless("Alt+F4\nSpace\n")
        self.assertEqual(status, 0)
        self.assertEqual(read(self.path("forest.map")), self.example_map)

    def test_the_last_painted_window_is_written_as_a_png(self):
        env = without_display()
        env["MAPEDIT_CANVAS"] = os.path.join(self.root, "window.png")
        status, output = self.headless("Right\nDown\n", env=env)
        self.assertEqual((status, output), (0, ""))
        png = read(env["MAPEDIT_CANVAS"])
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", png[16:24]), (448, 256))


class Saving(Folder):
    def test_an_unchanged_map_is_not_rewritten(self):
        before = os.stat(self.path("forest.map"))
        # moves, a copy and a pick change nothing that is saved
        status, _ = self.headless("Right\nShift+Down\nCtrl+C\nEnter\nCtrl+Left\n")
        self.assertEqual(status, 0)
        after = os.stat(self.path("forest.map"))
        self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))

    def test_a_short_map_is_padded_and_a_long_one_cut(self):
        for length in (10, 0, MAP_SIZE + 100):
            with self.subTest(length=length):
                content = bytes((i * 7) % 8 for i in range(length))
                with open(self.path("forest.map"), "wb") as f:
                    f.write(content)
                status, _ = self.headless("Ctrl+Right\nSpace\n")
                self.assertEqual(status, 0)
                expected = bytearray(content[:MAP_SIZE].ljust(MAP_SIZE, b"\0"))
                expected[0] = 1
                self.assertEqual(read(self.path("forest.map")), bytes(expected))

    def test_the_map_is_replaced_by_a_new_file_keeping_its_permissions(self):
        os.chmod(self.path("forest.map"), 0o640)
        before = os.stat(self.path("forest.map"))
        status, _ = self.headless("Ctrl+Right\nSpace\n")
        self.assertEqual(status, 0)
        after = os.stat(self.path("forest.map"))
        self.assertNotEqual(after.st_ino, before.st_ino)
        self.assertEqual(stat.S_IMODE(after.st_mode), 0o640)
        self.assertEqual(sorted(n for n in os.listdir(self.levels) if n.startswith("forest")),
                         ["forest.dib", "forest.map", "forest.til"])
        self.assertEqual(read(self.path("forest.map"))[0], 1)

    def test_a_linked_map_is_saved_through_the_link(self):
        os.rename(self.path("forest.map"), os.path.join(self.root, "real.map"))
        os.symlink(os.path.join(self.root, "real.map"), self.path("forest.map"))
        status, _ = self.headless("Ctrl+Right\nSpace\n")
        self.assertEqual(status, 0)
        self.assertTrue(os.path.islink(self.path("forest.map")))
        self.assertEqual(read(os.path.join(self.root, "real.map"))[0], 1)

    def test_a_map_that_cannot_be_written_leaves_a_recovery_file(self):
        env = without_display()
        env["TMPDIR"] = self.root
        status, output = self.headless("Ctrl+Right\nRight\nSpace\n", map_path="/dev/full", env=env)
        recovered = os.path.join(self.root, "mapedit-full.recovered")
        self.assertEqual(status, 1)
        self.assertEqual(output, "error: cannot open /dev/full!\nedits saved to %s\n" % recovered)
        expected = bytearray(MAP_SIZE)  # /dev/full reads as zeros
        expected[1] = 1
        self.assertEqual(read(recovered), bytes(expected))



def cell(column, row):
    return row * 24 + column


class MouseScripts(Folder):
    """The forest window is 448 x 256: metatiles of 32 x 32 pixels, the map area from x 64."""

    def test_clicks_drags_picks_and_the_wheel_edit_the_map(self):
        script = "\n".join([
            "Ctrl+Left", "Click 100 40", "Space",           # brush 7 into cell (1, 1)
            "Click 40 40", "Space",                         # the separator: the cursor stays
            "Ctrl+Left", "Drag 64 96 127 159", "Space",     # brush 6 into (0, 3) to (1, 4)
            "RightClick 100 40",                            # brush 7 again, the cursor stays at (1, 4)
            "Wheel 2",                                      # two notches away: brush 5
            "Shift+Click 64 64", "Shift+Space",             # stretch to (0, 2): brush 5 into 2 x 3 cells
        ]) + "\n"
        status, output = self.headless(script)
        self.assertEqual((status, output), (0, ""))
        expected = bytearray(self.example_map)
        expected[cell(1, 1)] = 7
        for column in (0, 1):
            for row in (2, 3, 4):
                expected[cell(column, row)] = 5
        self.assertEqual(read(self.path("forest.map")), bytes(expected))

    def test_an_enlarged_window_maps_clicks_back_through_its_scale(self):
        # 1000 x 600 shows the canvas twice as large from (52, 44); its black border hits nothing.
        status, output = self.headless("Resize 1000 600\nCtrl+Left\nClick 10 10\nSpace\n"
                                       "Click 252 124\nSpace\n")
        self.assertEqual((status, output), (0, ""))
        expected = bytearray(self.example_map)
        expected[cell(0, 0)] = 7
        expected[cell(1, 1)] = 7
        self.assertEqual(read(self.path("forest.map")), bytes(expected))

    def test_a_bad_mouse_line_stops_the_run_before_anything_is_written(self):
        for line in ("Click 1", "Drag 1 2 3", "Wheel up", "Alt+Click 1 2", "Resize 0 10", "Click 1 2 3",
                     "Click 1 99999"):
            with self.subTest(line=line):
                status, output = self.headless("Space\n%s\n" % line)
                self.assertEqual((status, output), (1, "error: unknown key name %s!\n" % line))
                self.assertEqual(read(self.path("forest.map")), self.example_map)


class History(Folder):
    def test_undo_back_to_the_saved_map_leaves_the_file_alone(self):
        before = os.stat(self.path("forest.map"))
        status, _ = self.headless("Ctrl+Left\nSpace\nRight\nSpace\nCtrl+Z\nCtrl+Z\n")
        self.assertEqual(status, 0)
        after = os.stat(self.path("forest.map"))
        self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))

    def test_ctrl_s_saves_and_later_undo_and_redo_count_from_there(self):
        expected = bytearray(self.example_map)
        expected[cell(0, 0)] = 7
        # saved with one fill; the second fill is undone, so closing writes nothing more
        status, _ = self.headless("Ctrl+Left\nSpace\nCtrl+S\nRight\nSpace\nCtrl+Z\n")
        self.assertEqual(status, 0)
        self.assertEqual(read(self.path("forest.map")), bytes(expected))
        # undone past the save: closing writes the map as it was before
        status, _ = self.headless("Ctrl+Left\nRight\nSpace\nCtrl+S\nCtrl+Z\nCtrl+Shift+Z\nCtrl+Z\n")
        self.assertEqual(status, 0)
        self.assertEqual(read(self.path("forest.map")), bytes(expected))

    def test_a_failed_ctrl_s_says_so_and_editing_goes_on(self):
        env = without_display()
        env["TMPDIR"] = self.root
        status, output = self.headless("Ctrl+Left\nSpace\nCtrl+S\nRight\nSpace\n", map_path="/dev/full",
                                       env=env)
        recovered = os.path.join(self.root, "mapedit-full.recovered")
        self.assertEqual(status, 1)
        self.assertEqual(output, "error: cannot open /dev/full!\nerror: cannot open /dev/full!\n"
                                 "edits saved to %s\n" % recovered)
        expected = bytearray(MAP_SIZE)
        expected[0] = expected[1] = 7
        self.assertEqual(read(recovered), bytes(expected))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", head[16:24])


def rgb_pixels(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                          timeout=30).stdout


@unittest.skipUnless(MAPRENDER, "maprender is not built")
class Maprender(Folder):
    def render(self, args):
        return self.run_program(MAPRENDER, args)

    def test_usage_and_errors_name_the_file_and_write_nothing(self):
        out = os.path.join(self.root, "out.png")
        usage = "usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|-> picture.png\n" % MAPRENDER
        cases = [
            (["-", "levels/forest.til", "-"], usage),
            (["-", "levels/forest.til", "-", out, "extra"], usage),
            (["-", "levels/forest", "-", out], usage),
            (["-", "missing/forest.til", "-", out], "error: cannot open missing/forest.dib!\n"),
            (["levels/forest.dib", "levels/forest.til", "levels/absent.map", out],
             "error: cannot open levels/absent.map!\n"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(self.render(args), (1, expected))
                self.assertFalse(os.path.exists(out))
        target = os.path.join(self.root, "missing", "out.png")
        self.assertEqual(self.render(["-", "levels/forest.til", "-", target]),
                         (1, "error: cannot write %s!\n" % target))
        self.assertFalse(os.path.exists(os.path.dirname(target)))

    def test_the_picture_holds_every_cell_of_the_map(self):
        out = os.path.join(self.root, "forest.png")
        self.assertEqual(self.render(["-", "levels/forest.til", "-", out]), (0, ""))
        self.assertEqual(png_size(out), (24 * 32, 16 * 32))
        # slanted: 16 x 10 cells of 24 x 24, each row one cell further right
        out = os.path.join(self.root, "slanted.png")
        self.assertEqual(self.render(["-", "levels/slanted.til", "-", out]), (0, ""))
        self.assertEqual(png_size(out), ((16 + 10 - 1) * 24, 10 * 24))
        self.assertEqual(read(self.path("forest.map")), self.example_map)

    @unittest.skipUnless(shutil.which("convert"), "needs ImageMagick's convert")
    def test_the_picture_shows_what_the_map_area_shows(self):
        # The first window shows map cells (0, 0) to (11, 7) from x 64; only cell (0, 0) is marked.
        out = os.path.join(self.root, "forest.png")
        canvas = os.path.join(self.root, "window.png")
        self.assertEqual(self.render(["-", "levels/forest.til", "-", out]), (0, ""))
        env = without_display()
        env["MAPEDIT_CANVAS"] = canvas
        self.assertEqual(self.headless("", env=env), (0, ""))
        picture, window = rgb_pixels(out), rgb_pixels(canvas)
        for y in range(256):
            first = 32 if y < 32 else 0
            p, w = (y * 768 + first) * 3, (y * 448 + 64 + first) * 3
            length = (384 - first) * 3
            self.assertEqual(picture[p:p + length], window[w:w + length], "on row %d" % y)


if __name__ == "__main__":
    unittest.main()
