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
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "golden")
# A "-" sheet that is found under none of its names: the line names the first, the next all that were tried.
MISSING_DERIVED_SHEET = ("error: cannot open missing/forest.dib!\n"
                         "none of missing/forest.dib, missing/forest.bmp and missing/forest.png exists\n")

# The second line under a map that does not exist: the system's reason, and how a new map starts.
MISSING_MAP_REASON = "No such file or directory: an empty file of that name starts a new map\n"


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
            (["-", "levels.old/forest", "-"],
             "error: cannot open levels.dib!\nnone of levels.dib, levels.bmp and levels.png exists\n"),
            # the sheet is loaded first, so with both missing the sheet is named
            (["-", "missing/forest.til", "-"], MISSING_DERIVED_SHEET),
            (["levels/forest.dib", "missing/forest.til", "-"],
             "error: cannot open missing/forest.til!\nits folder missing is not there\n"),
            (["levels/forest.dib", "levels/forest.til", "levels/absent.map"],
             "error: cannot open levels/absent.map!\n" + MISSING_MAP_REASON),
            (["levels/forest.dib", "levels", "-"], usage % MAPEDIT),
            (["levels/forest.dib", "other/bad.til", "levels/forest.map"],
             "error: other/bad.til line 7: mapWidth x mapHeight is 20000 cells, at most 16384!\n"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                status, output = self.run_program(MAPEDIT, args)
                self.assertEqual((status, output), (1, expected))
        self.assertEqual(read(self.path("forest.map")), self.example_map)

    def test_a_wrong_command_line_names_its_problem_on_standard_error(self):
        usage = "usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|->"
        til = "levels/forest.til"
        cases = [
            (MAPEDIT, [], "missing the tile sheet path"),
            (MAPEDIT, ["-", til], "missing the map path"),
            (HEADLESS, ["-", til, "-", "extra"], "one path too many"),
            (HEADLESS, ["-", til, "-", "a", "b"], "2 paths too many"),
            (MAPEDIT, ["-x", til], "unknown option -x"),
            (MAPEDIT, ["-", "levels/forest", "-"],
             "the tile description levels/forest has no extension to derive the other paths from"),
            (MAPRENDER, ["-o", "-", til, "-", "out.png"], "unknown option -o"),
            (MAPRENDER, ["-", til, "-"], "missing the picture path"),
            (MAPRENDER, ["-", til, "-", "out.png", "-s"], "-s needs a scale"),
        ]
        for program, args, problem in cases:
            with self.subTest(program=program, args=args):
                line = usage % program + (" picture.png" if program == MAPRENDER else "") + "\n"
                self.assertEqual(self.run_program(program, args), (1, line))
                self.assertEqual(self.last_stderr, "%s\n%s --help lists every option\n" % (problem, program))
        self.assertEqual(read(self.path("forest.map")), self.example_map)
        self.assertFalse(os.path.exists(os.path.join(self.root, "out.png")))

    def test_a_map_that_is_an_input_or_a_picture_is_refused_and_nothing_is_written(self):
        til = "levels/forest.til"
        png = os.path.join(EXAMPLES, "..", "tests", "editor", "data", "golden", "slanted.png")
        shutil.copy(png, self.path("picture.map"))
        with open(self.path("forest.dib"), "rb") as f:
            sheet = f.read()
        with open(self.path("bmp.map"), "wb") as f:
            f.write(sheet)
        os.symlink("forest.til", self.path("linked.til"))
        out = os.path.join(self.root, "out.png")
        cases = [
            (["-", til, "levels/forest.dib"], "levels/forest.dib is the tile sheet, not a map"),
            (["levels/forest.dib", til, "./levels/../levels/forest.dib"],
             "./levels/../levels/forest.dib is the tile sheet, not a map"),
            (["-", til, "levels/linked.til"], "levels/linked.til is the tile description, not a map"),
            (["-", til, "levels/picture.map"], "levels/picture.map holds a PNG picture, not a map"),
            (["-", til, "levels/bmp.map"], "levels/bmp.map holds a BMP picture, not a map"),
        ]
        before = {name: read(self.path(name)) for name in os.listdir(self.levels)}
        for args, line in cases:
            for program, extra in ((HEADLESS, []), (MAPEDIT, []), (MAPRENDER, [out])):
                with self.subTest(program=program, args=args):
                    self.assertEqual(self.run_program(program, args + extra, "Space\n"),
                                     (1, "error: %s!\n" % line))
        self.assertEqual({name: read(self.path(name)) for name in os.listdir(self.levels)}, before)
        self.assertFalse(os.path.exists(out))
        # "BM" that is no picture's header is a map like any other.
        with open(self.path("forest.map"), "wb") as f:
            f.write(b"BM" + bytes(MAP_SIZE - 2))
        self.assertEqual(self.run_program(HEADLESS, ["-", til, "-"], "Space\n"), (0, ""))
        self.assertEqual(read(self.path("forest.map"))[:3], b"\x00M\x00")

    def test_description_warnings_go_to_standard_error_and_the_run_goes_on(self):
        # A byte-order mark, a last metatile left short, and a piece past the 32 x 32 sheet's last row.
        with open(self.path("forest.til"), "rb") as f:
            text = f.read()
        with open(self.path("forest.til"), "wb") as f:
            f.write(b"\xef\xbb\xbf" + text + b"40,41;metatile 8\n")
        til = os.path.join("levels", "forest.til")
        warnings = ("warning: %s line 37: the metatile table holds 34 numbers, not a whole number of metatiles "
                    "of 4 pieces (blank and comment lines count as one each)\n"
                    "warning: %s line 37: piece 40 at 0,40 (4 x 8) lies outside the 32 x 32 sheet and is drawn "
                    "black there; 1 other piece does too\n" % (til, til))
        status, output = self.run_program(HEADLESS, ["-", til, "-"], "Space\n")
        self.assertEqual((status, output, self.last_stderr), (0, "", warnings))
        self.assertEqual(read(self.path("forest.map"))[1:], self.example_map[1:])
        if MAPRENDER:
            out = os.path.join(self.root, "forest.png")
            status, output = self.run_program(MAPRENDER, ["-", til, "-", out])
            self.assertEqual((status, output, self.last_stderr), (0, "", warnings))

    def test_a_missing_derived_map_is_named(self):
        os.remove(self.path("forest.map"))
        status, output = self.run_program(MAPEDIT, ["-", "levels/forest.til", "-"])
        self.assertEqual((status, output), (1, "error: cannot open levels/forest.map!\n" + MISSING_MAP_REASON))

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


class HelpAndVersion(Folder):
    def test_help_and_version_alone_answer_on_standard_output(self):
        version = os.environ["CPCTILES_VERSION"]
        programs = [(MAPEDIT, "mapedit", "usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|->\n"),
                    (HEADLESS, "mapedit-headless", "usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|->\n"),
                    (MAPRENDER, "maprender",
                     "usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|-> picture.png\n")]
        for program, name, usage in programs:
            with self.subTest(program=name):
                status, output = self.run_program(program, ["--help"])
                self.assertEqual(status, 0)
                self.assertTrue(output.startswith(usage % program), output)
                self.assertIn("--version", output)
                self.assertEqual(self.run_program(program, ["--version"]), (0, "%s %s\n" % (name, version)))
                # Anywhere else they are no options: the usage line, or a path that cannot be opened.
                for args in (["--help", "--version"], ["--help", "levels/forest.til"], ["-help"]):
                    self.assertEqual(self.run_program(program, args), (1, usage % program))
                    self.assertTrue(self.last_stderr.endswith("%s --help lists every option\n" % program))
        status, output = self.run_program(MAPEDIT, ["--help", "levels/forest.til", "-"])
        self.assertEqual((status, output), (1, "error: cannot open --help!\nnot found\n"))


class Saving(Folder):
    def test_an_unchanged_map_is_not_rewritten(self):
        before = os.stat(self.path("forest.map"))
        # moves, a copy and a pick change nothing that is saved
        status, _ = self.headless("Right\nShift+Down\nCtrl+C\nEnter\nCtrl+Left\n")
        self.assertEqual(status, 0)
        after = os.stat(self.path("forest.map"))
        self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))
        # a fill and a cut over cells that already hold the brush (metatile 1) change nothing either
        status, _ = self.headless("Ctrl+Right\nSpace\nShift+Right\nCtrl+X\n")
        self.assertEqual(status, 0)
        after = os.stat(self.path("forest.map"))
        self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))

    def test_a_short_map_is_padded_and_a_long_one_keeps_its_tail(self):
        cases = [(10, "the missing cells start as metatile 0"), (0, "the missing cells start as metatile 0"),
                 (MAP_SIZE + 100, "the bytes past the map are kept")]
        for length, what in cases:
            with self.subTest(length=length):
                content = bytes((i * 7) % 251 for i in range(length))
                with open(self.path("forest.map"), "wb") as f:
                    f.write(content)
                warning = "warning: levels/forest.map holds %d bytes, the map %d: %s\n" % (length, MAP_SIZE, what)
                # saved twice, by Ctrl+S and at exit: the tail follows the map once each time
                status, output = self.run_program(HEADLESS, ["-", "levels/forest.til", "-"],
                                                  "Ctrl+Right\nSpace\nCtrl+S\nRight\nSpace\n")
                self.assertEqual((status, output, self.last_stderr), (0, "", warning))
                expected = bytearray(content[:MAP_SIZE].ljust(MAP_SIZE, b"\0"))
                expected[0] = expected[1] = 1
                self.assertEqual(read(self.path("forest.map")), bytes(expected) + content[MAP_SIZE:])
                # the other programs say the same and go on
                with open(self.path("forest.map"), "wb") as f:
                    f.write(content)
                status, output = self.run_program(MAPEDIT, ["-", "levels/forest.til", "-"])
                if os.environ.get("MAPEDIT_BACKEND") != "headless":
                    self.assertEqual((status, output, self.last_stderr),
                                     (1, "error: cannot create window!\n", warning))
                if MAPRENDER:
                    status, output = self.run_program(MAPRENDER, ["-", "levels/forest.til", "-", "out.png"])
                    self.assertEqual((status, output, self.last_stderr), (0, "", warning))
                self.assertEqual(read(self.path("forest.map")), content)

    def test_a_long_map_unchanged_or_undone_is_not_rewritten(self):
        with open(self.path("forest.map"), "ab") as f:
            f.write(b"second level")
        before = os.stat(self.path("forest.map"))
        status, _ = self.headless("Ctrl+Right\nSpace\nCtrl+Z\nRight\n")
        self.assertEqual(status, 0)
        after = os.stat(self.path("forest.map"))
        self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))

    def test_a_map_file_too_long_to_keep_is_refused(self):
        length = MAP_SIZE + 16 * 1024 * 1024 + 1
        with open(self.path("forest.map"), "wb") as f:
            f.truncate(length)
        status, output = self.run_program(HEADLESS, ["-", "levels/forest.til", "-"], "Space\n")
        self.assertEqual((status, output), (1, "error: levels/forest.map holds %d bytes, the map %d: at most "
                                               "16777216 bytes past the map can be kept!\n" % (length, MAP_SIZE)))
        self.assertEqual(os.path.getsize(self.path("forest.map")), length)

    def test_the_map_is_replaced_by_a_new_file_keeping_its_permissions(self):
        os.chmod(self.path("forest.map"), 0o640)
        before = os.stat(self.path("forest.map"))
        status, _ = self.headless("Ctrl+Right\nCtrl+Right\nSpace\n")
        self.assertEqual(status, 0)
        after = os.stat(self.path("forest.map"))
        self.assertNotEqual(after.st_ino, before.st_ino)
        self.assertEqual(stat.S_IMODE(after.st_mode), 0o640)
        self.assertEqual(sorted(n for n in os.listdir(self.levels) if n.startswith("forest")),
                         ["forest.dib", "forest.map", "forest.til"])
        self.assertEqual(read(self.path("forest.map"))[0], 2)

    def test_a_linked_map_is_saved_through_the_link(self):
        os.rename(self.path("forest.map"), os.path.join(self.root, "real.map"))
        os.symlink(os.path.join(self.root, "real.map"), self.path("forest.map"))
        status, _ = self.headless("Ctrl+Right\nCtrl+Right\nSpace\n")
        self.assertEqual(status, 0)
        self.assertTrue(os.path.islink(self.path("forest.map")))
        self.assertEqual(read(os.path.join(self.root, "real.map"))[0], 2)

    def test_a_map_that_cannot_be_written_leaves_a_recovery_file(self):
        env = without_display()
        env["TMPDIR"] = self.root
        status, output = self.headless("Ctrl+Right\nRight\nSpace\n", map_path="/dev/full", env=env)
        recovered = os.path.join(self.root, "mapedit-full.recovered")
        self.assertEqual(status, 1)
        self.assertEqual(output, "error: cannot write /dev/full: the disk is full!\nedits saved to %s\n" % recovered)
        expected = bytearray(MAP_SIZE)  # /dev/full reads as zeros
        expected[1] = 1
        self.assertEqual(read(recovered), bytes(expected))


    def test_a_map_another_program_changed_is_kept_and_the_edits_go_beside_it(self):
        theirs = bytes(range(200))
        with open(os.path.join(self.root, "theirs.map"), "wb") as f:
            f.write(theirs)
        copy = "Copy theirs.map levels/forest.map\n"
        kept = "error: levels/forest.map has changed on disk since it was read or saved: not written over!\n"
        edited = bytearray(self.example_map)
        edited[0] = 2
        cases = [
            # script, exit status, output, the recovery files
            ("Ctrl+Right\nCtrl+Right\nSpace\n" + copy, 1, kept + "edits saved to levels/forest.map.recovered\n",
             ["forest.map.recovered"]),
            ("Ctrl+Right\nCtrl+Right\nSpace\n" + copy + "Ctrl+S\n", 1,
             kept + "edits saved to levels/forest.map.recovered\n" +
             kept + "edits saved to levels/forest.map.recovered-1\n",
             ["forest.map.recovered", "forest.map.recovered-1"]),
            # the same bytes written again are no change
            ("Ctrl+Right\nCtrl+Right\nSpace\nCopy levels/forest.map same.map\nCopy same.map levels/forest.map\n", 0, "", []),
        ]
        for script, status, output, recovered in cases:
            with self.subTest(script=script):
                shutil.copy(os.path.join(EXAMPLES, "forest.map"), self.levels)
                for name in os.listdir(self.levels):
                    if ".recovered" in name:
                        os.remove(self.path(name))
                env = without_display()
                env["MAPEDIT_TITLES"] = os.path.join(self.root, "titles.txt")
                self.assertEqual(self.run_program(HEADLESS, ["-", "levels/forest.til", "-"], script, env), (status, output))
                self.assertEqual(read(self.path("forest.map")), theirs if status else bytes(edited))
                self.assertEqual(sorted(n for n in os.listdir(self.levels) if ".recovered" in n), recovered)
                for name in recovered:
                    self.assertEqual(read(self.path(name)), bytes(edited))
                with open(env["MAPEDIT_TITLES"]) as f:
                    last = f.read().splitlines()[-1]
                self.assertEqual("changed on disk, edits in levels/forest.map.recovered" in last,
                                 "Ctrl+S" in script)

    def test_a_failed_copy_in_the_script_is_named(self):
        status, output = self.run_program(HEADLESS, ["-", "levels/forest.til", "-"],
                                          "Copy missing.map levels/forest.map\n")
        self.assertEqual((status, output), (1, "error: cannot copy missing.map to levels/forest.map!\n"))

    def test_a_canvas_or_titles_file_that_is_a_file_of_the_level_is_refused(self):
        cases = [
            ({"MAPEDIT_CANVAS": "levels/forest.map"}, "error: levels/forest.map is the map: not written over!\n"),
            ({"MAPEDIT_TITLES": "levels/forest.til"},
             "error: levels/forest.til is the tile description: not written over!\n"),
            ({"MAPEDIT_CANVAS": "./levels/forest.dib"},
             "error: ./levels/forest.dib is the tile sheet: not written over!\n"),
            ({"MAPEDIT_TITLES": "levels/forest.flags"},
             "error: levels/forest.flags is the flags file: not written over!\n"),
            ({"MAPEDIT_CANVAS": "levels/forest.objects"},
             "error: levels/forest.objects is the objects file: not written over!\n"),
            ({"MAPEDIT_CANVAS": "out.png", "MAPEDIT_TITLES": "out.png"},
             "error: out.png is the file of MAPEDIT_CANVAS: not written over!\n"),
        ]
        for variables, line in cases:
            with self.subTest(variables=variables):
                before = {n: read(self.path(n)) for n in os.listdir(self.levels)}
                env = without_display()
                env.update(variables)
                self.assertEqual(self.run_program(HEADLESS, ["-", "levels/forest.til", "-"], "Ctrl+Right\nSpace\n", env), (1, line))
                self.assertEqual({n: read(self.path(n)) for n in os.listdir(self.levels)}, before)
                self.assertFalse(os.path.exists(os.path.join(self.root, "out.png")))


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

    def test_ctrl_click_and_ctrl_drag_paint_and_a_stroke_is_one_undo_step(self):
        # brush 0, which the example map holds nowhere: (1, 1), then the line from (0, 3) to (7, 6)
        script = "Ctrl+Click 100 40\nCtrl+Drag 64 96 300 200\n"
        status, output = self.headless(script)
        self.assertEqual((status, output), (0, ""))
        saved = read(self.path("forest.map"))
        painted = sorted(divmod(i, 24)[::-1] for i in range(MAP_SIZE) if saved[i] != self.example_map[i])
        self.assertTrue(all(saved[cell(c, r)] == 0 for c, r in painted))
        self.assertIn((1, 1), painted)
        # the line has no gap: one cell in each of the columns 0 to 7, from row 3 down to row 6
        stroke = [p for p in painted if p != (1, 1)]
        self.assertEqual([c for c, _ in stroke], list(range(8)))
        self.assertEqual((stroke[0][1], stroke[-1][1]), (3, 6))
        self.assertTrue(all(0 <= b[1] - a[1] <= 1 for a, b in zip(stroke, stroke[1:])))
        # Ctrl+Z takes back the whole stroke; the click stays
        shutil.copy(os.path.join(EXAMPLES, "forest.map"), self.levels)
        status, _ = self.headless(script + "Ctrl+Z\n")
        self.assertEqual(status, 0)
        expected = bytearray(self.example_map)
        expected[cell(1, 1)] = 0
        self.assertEqual(read(self.path("forest.map")), bytes(expected))

    def test_ctrl_f_fills_the_region_of_the_cursor_inside_or_outside_the_selection(self):
        # brush 3; the selection (0, 0) to (3, 1) with the cursor on the 2 at (3, 1): (2, 1) and (3, 1)
        in_selection = "Ctrl+Right\nCtrl+Right\nCtrl+Right\nShift+Right\nShift+Right\nShift+Right\n" \
                       "Shift+Down\nCtrl+F\n"
        status, _ = self.headless(in_selection)
        self.assertEqual(status, 0)
        expected = bytearray(self.example_map)
        expected[cell(2, 1)] = expected[cell(3, 1)] = 3
        self.assertEqual(read(self.path("forest.map")), bytes(expected))
        # without a selection: every 1 that a path of side steps links to (3, 2) becomes 3, in one step
        shutil.copy(os.path.join(EXAMPLES, "forest.map"), self.levels)
        status, _ = self.headless(in_selection + "Down\nCtrl+F\n")
        self.assertEqual(status, 0)
        region, todo = set(), [(3, 2)]
        while todo:
            c, r = todo.pop()
            if 0 <= c < 24 and 0 <= r < 16 and (c, r) not in region and self.example_map[cell(c, r)] == 1:
                region.add((c, r))
                todo += [(c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)]
        filled = bytearray(expected)
        for c, r in region:
            filled[cell(c, r)] = 3
        self.assertEqual(read(self.path("forest.map")), bytes(filled))
        shutil.copy(os.path.join(EXAMPLES, "forest.map"), self.levels)
        status, _ = self.headless(in_selection + "Down\nCtrl+F\nCtrl+Z\n")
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
        full = "error: cannot write /dev/full: the disk is full!\n"
        self.assertEqual(output, full + full + "edits saved to %s\n" % recovered)
        expected = bytearray(MAP_SIZE)
        expected[0] = expected[1] = 7
        self.assertEqual(read(recovered), bytes(expected))


class Titles(Folder):
    def titles(self, script):
        env = without_display()
        env["MAPEDIT_TITLES"] = os.path.join(self.root, "titles.txt")
        status, output = self.run_program(HEADLESS, ["-", "levels/forest.til", "-"], script, env)
        self.assertEqual((status, output), (0, ""))
        with open(env["MAPEDIT_TITLES"]) as f:
            return f.read().splitlines()

    def test_the_title_follows_every_kind_of_command(self):
        steps = [
            ("", "levels/forest.map - (0,0) = 1 - brush 0"),
            ("Right", "levels/forest.map - (1,0) = 1 - brush 0"),
            ("Ctrl+Right", "levels/forest.map - (1,0) = 1 - brush 1"),
            ("Ctrl+Right", "levels/forest.map - (1,0) = 1 - brush 2"),
            ("Space", "levels/forest.map * - (1,0) = 2 - brush 2"),
            ("Ctrl+Z", "levels/forest.map - (1,0) = 1 - brush 2"),
            ("Ctrl+Y", "levels/forest.map * - (1,0) = 2 - brush 2"),
            ("Ctrl+S", "levels/forest.map - (1,0) = 2 - brush 2"),
            ("Click 100 40", "levels/forest.map - (1,1) = 1 - brush 2"),
            ("Ctrl+Click 196 40", "levels/forest.map * - (4,1) = 2 - brush 2"),
            ("Wheel 1", "levels/forest.map * - (4,1) = 2 - brush 1"),
            ("Ctrl+F", "levels/forest.map * - (4,1) = 1 - brush 1"),
            ("Ctrl+Z", "levels/forest.map * - (4,1) = 2 - brush 1"),
            ("Ctrl+Z", "levels/forest.map - (4,1) = 1 - brush 1"),
            ("RightClick 100 0", "levels/forest.map - (4,1) = 1 - brush 2"),
        ]
        script = "".join(line + "\n" for line, _ in steps[1:])
        self.assertEqual(self.titles(script), [title for _, title in steps])

    def test_a_titles_file_that_cannot_be_written_is_named(self):
        env = without_display()
        env["MAPEDIT_TITLES"] = os.path.join(self.root, "missing", "titles.txt")
        status, output = self.headless("Ctrl+Right\nCtrl+Right\nSpace\n", env=env)
        self.assertEqual((status, output), (1, "error: cannot write %s!\n" % env["MAPEDIT_TITLES"]))
        self.assertEqual(read(self.path("forest.map"))[0], 2)  # the map was saved all the same

    def test_a_command_that_changes_nothing_shown_leaves_the_title(self):
        # a copy, an undo with nothing to undo, a key that is no command
        self.assertEqual(self.titles("Ctrl+C\nCtrl+Z\nQ\n"),
                         ["levels/forest.map - (0,0) = 1 - brush 0"])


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
            (["-", "missing/forest.til", "-", out], MISSING_DERIVED_SHEET),
            (["levels/forest.dib", "levels/forest.til", "levels/absent.map", out],
             "error: cannot open levels/absent.map!\n" + MISSING_MAP_REASON),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(self.render(args), (1, expected))
                self.assertFalse(os.path.exists(out))
        target = os.path.join(self.root, "missing", "out.png")
        self.assertEqual(self.render(["-", "levels/forest.til", "-", target]),
                         (1, "error: cannot write %s: its folder %s is not there!\n"
                          % (target, os.path.dirname(target))))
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

    def test_swapped_paths_never_write_over_the_map(self):
        # The picture's path where the map belongs and the map's last: the picture is no map, and the
        # picture would go over the map.
        out = os.path.join(self.root, "r.png")
        self.assertEqual(self.render(["-", "levels/forest.til", "-", out]), (0, ""))
        picture = read(out)
        self.assertEqual(self.render(["levels/forest.dib", "levels/forest.til", out, "levels/forest.map"]),
                         (1, "error: %s holds a PNG picture, not a map!\n" % out))
        self.assertEqual(read(self.path("forest.map")), self.example_map)
        self.assertEqual(read(out), picture)
        # Nor over one of its own inputs, even a PNG sheet.
        shutil.copy(out, self.path("sheet.png"))
        sheet = read(self.path("sheet.png"))
        self.assertEqual(self.render(["levels/sheet.png", "levels/forest.til", "-", "levels/sheet.png"]),
                         (1, "error: levels/sheet.png is the tile sheet: not written over!\n"))
        self.assertEqual(read(self.path("sheet.png")), sheet)
        # An older picture and an empty file are replaced.
        for existing in (picture[:100], b""):
            with open(out, "wb") as f:
                f.write(existing)
            self.assertEqual(self.render(["-", "levels/forest.til", "-", out]), (0, ""))
            self.assertEqual(read(out), picture)

    def test_scale_and_grid_options_match_whole_arguments(self):
        out = os.path.join(self.root, "out.png")
        usage = "usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|-> picture.png\n" % MAPRENDER
        cases = [
            (["-", "levels/forest.til", "-", out, "-s"], usage),
            (["-gs", "-", "levels/forest.til", "-", out], usage),
            (["--grid", "-", "levels/forest.til", "-", out], usage),
            (["-s", "2", "-", "levels/forest.til", out], usage),
            (["-s", "0", "-", "levels/forest.til", "-", out],
             "error: invalid scale 0 (-s takes a whole number from 1 to 16384)!\n"),
            (["-", "levels/forest.til", "-", out, "-s", "2x"],
             "error: invalid scale 2x (-s takes a whole number from 1 to 16384)!\n"),
            (["-s", "-1", "-", "levels/forest.til", "-", out],
             "error: invalid scale -1 (-s takes a whole number from 1 to 16384)!\n"),
            (["-s", "3000", "-", "levels/forest.til", "-", out],
             "error: levels/forest.til: the tile sheet at scale 3000 would be 96000 x 96000 pixels, at most 16384 "
             "a side and 67108864 in all!\n"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(self.render(args), (1, expected))
                self.assertFalse(os.path.exists(out))
        self.assertEqual(self.render(["-", "-g", "levels/forest.til", "-s", "2", "-", out]), (0, ""))
        self.assertEqual(png_size(out), (24 * 16, 16 * 32))

    @unittest.skipUnless(shutil.which("convert"), "needs ImageMagick's convert")
    def test_scaled_and_grid_pictures_match_their_golden_pictures(self):
        update = os.environ.get("UPDATE_GOLDEN") == "1"
        cases = [
            ("maprender-forest-scale1-grid", ["-s", "1", "-g", "-", "levels/forest.til", "-"]),
            ("maprender-slanted-grid", ["-g", "-", "levels/slanted.til", "-"]),
            ("maprender-slanted-scale2", ["-", "levels/slanted.til", "-", "-s", "2"]),
        ]
        for name, args in cases:
            with self.subTest(name=name):
                out = os.path.join(self.root, name + ".png")
                self.assertEqual(self.render(args + [out]), (0, ""))
                golden = os.path.join(GOLDEN, name + ".png")
                if update:
                    shutil.copy(out, golden)
                    continue
                self.assertEqual(png_size(out), png_size(golden))
                self.assertTrue(rgb_pixels(out) == rgb_pixels(golden), "%s differs from %s" % (out, golden))


PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "pictures")


class SheetFiles(Folder):
    """Where a "-" sheet is found and why a sheet cannot be loaded, in mapedit-headless and maprender."""

    def canvas(self, args, keys=""):
        env = without_display()
        env["MAPEDIT_CANVAS"] = os.path.join(self.root, "window.png")
        result = self.run_program(HEADLESS, args, keys, env)
        self.assertEqual(result, (0, ""))
        return read(env["MAPEDIT_CANVAS"])

    @unittest.skipUnless(shutil.which("convert"), "needs ImageMagick's convert")
    def test_a_dash_sheet_without_a_dib_is_the_bmp_or_else_the_png(self):
        args = ["-", "levels/forest.til", "-"]
        dib_canvas = self.canvas(args)
        # The same sheet as a BMP, and as a PNG with its colours inverted, so the two show apart.
        os.rename(self.path("forest.dib"), self.path("forest.bmp"))
        subprocess.run(["convert", self.path("forest.bmp"), "-negate", self.path("forest.png")], check=True,
                       timeout=30)
        self.assertEqual(self.canvas(args), dib_canvas)
        os.remove(self.path("forest.bmp"))
        png_canvas = self.canvas(args)
        self.assertNotEqual(png_canvas, dib_canvas)
        self.assertEqual(png_canvas, self.canvas(["levels/forest.png", "levels/forest.til", "-"]))
        if MAPRENDER:
            out = os.path.join(self.root, "out.png")
            self.assertEqual(self.run_program(MAPRENDER, args + [out]), (0, ""))

    def test_a_sheet_that_cannot_be_loaded_says_why_on_a_second_line(self):
        with open(os.path.join(PICTURES, "colours-rle8.bmp"), "rb") as f:
            rle = f.read()
        half = read(self.path("forest.dib"))
        cases = [
            ("sheet.gif", b"GIF89a\x01\x00\x01\x00", "not a BMP or PNG file"),
            ("cut.bmp", rle[:-40], "RLE data runs past the end of the file"),
            ("half.dib", half[:len(half) // 2], "BMP pixel data of "),
        ]
        out = os.path.join(self.root, "out.png")
        for name, data, why in cases:
            sheet = "levels/" + name
            with open(os.path.join(self.root, sheet), "wb") as f:
                f.write(data)
            for program, extra in ((HEADLESS, []), (MAPRENDER, [out])):
                if not program:
                    continue
                with self.subTest(sheet=name, program=program):
                    status, output = self.run_program(program, [sheet, "levels/forest.til", "-"] + extra)
                    self.assertEqual(status, 1)
                    first, second, rest = output.split("\n", 2)
                    self.assertEqual(first, "error: cannot open %s!" % sheet)
                    self.assertTrue(second.startswith("%s: %s" % (sheet, why)), second)
                    self.assertEqual(rest, "")
                    self.assertFalse(os.path.exists(out))


class Flags(Folder):
    """Metatile flags through key scripts: the overlay, toggles, undo and redo, the title and the saves."""

    FLAGS = "# forest\nflags solid ladder\n2 solid\n"

    def run_flags(self, script, flags=FLAGS):
        if flags is not None:
            with open(self.path("forest.flags"), "w") as f:
                f.write(flags)
        env = without_display()
        env["MAPEDIT_TITLES"] = os.path.join(self.root, "titles.txt")
        status, output = self.run_program(HEADLESS, ["-", "levels/forest.til", "-"], script, env)
        with open(env["MAPEDIT_TITLES"]) as f:
            return status, output, f.read().splitlines()

    def test_keys_toggle_flags_with_undo_and_the_file_is_written_only_when_they_changed(self):
        cases = [
            # script, the last title, the flags file after the run
            ("Ctrl+Right\nCtrl+Right\n", "levels/forest.map - (0,0) = 1 - brush 2 [solid]", self.FLAGS),
            ("Ctrl+Right\n2\n", "levels/forest.map * - (0,0) = 1 - brush 1 [ladder]",
             "flags solid ladder\n1 ladder\n2 solid\n"),
            ("Ctrl+Right\n2\n1\nCtrl+Z\n", "levels/forest.map * - (0,0) = 1 - brush 1 [ladder]",
             "flags solid ladder\n1 ladder\n2 solid\n"),
            ("Ctrl+Right\n2\nCtrl+Z\n", "levels/forest.map - (0,0) = 1 - brush 1 [none]", self.FLAGS),
            ("Ctrl+Right\n2\nCtrl+Z\nCtrl+Y\nCtrl+S\n", "levels/forest.map - (0,0) = 1 - brush 1 [ladder]",
             "flags solid ladder\n1 ladder\n2 solid\n"),
            ("3\n", "levels/forest.map - (0,0) = 1 - brush 0 [none]", self.FLAGS),  # no third flag
            ("F\n", "levels/forest.map - (0,0) = 1 - brush 0 [none] - showing solid", self.FLAGS),
            ("F\nF\nF\n", "levels/forest.map - (0,0) = 1 - brush 0 [none] - showing all flags", self.FLAGS),
            ("F\nF\nF\nF\n", "levels/forest.map - (0,0) = 1 - brush 0 [none]", self.FLAGS),
        ]
        for script, title, written in cases:
            with self.subTest(script=script):
                status, output, titles = self.run_flags(script)
                self.assertEqual((status, output), (0, ""))
                self.assertEqual(titles[-1], title)
                self.assertEqual(read(self.path("forest.flags")).decode(), written)
                self.assertEqual(read(self.path("forest.map")), self.example_map)

    def test_the_overlay_marks_the_flagged_cells(self):
        env = without_display()
        pictures = []
        for script in ("", "F\n", "F\nF\n"):
            env["MAPEDIT_CANVAS"] = os.path.join(self.root, "canvas.png")
            with open(self.path("forest.flags"), "w") as f:
                f.write("flags solid ladder\n1 solid\n")
            self.assertEqual(self.run_program(HEADLESS, ["-", "levels/forest.til", "-"], script, env), (0, ""))
            pictures.append(read(env["MAPEDIT_CANVAS"]))
        self.assertNotEqual(pictures[0], pictures[1])  # grass (metatile 1) is solid: marked
        self.assertEqual(pictures[0], pictures[2])  # no cell is a ladder: nothing marked

    def test_without_a_flags_file_the_keys_do_nothing_and_no_file_appears(self):
        status, output, titles = self.run_flags("1\nF\n", flags=None)
        self.assertEqual((status, output), (0, ""))
        self.assertEqual(titles[-1], "levels/forest.map - (0,0) = 1 - brush 0")
        self.assertFalse(os.path.exists(self.path("forest.flags")))

    def test_a_bad_flags_file_is_named_and_nothing_is_written(self):
        with open(self.path("forest.flags"), "w") as f:
            f.write("flags solid\n2 rock\n")
        status, output = self.run_program(HEADLESS, ["-", "levels/forest.til", "-"], "Space\n")
        self.assertEqual(status, 1)
        self.assertEqual(output, "error: levels/forest.flags line 2: unknown flag name \"rock\" "
                                 "(the flags line names solid)!\n")
        self.assertEqual(read(self.path("forest.map")), self.example_map)


if __name__ == "__main__":
    unittest.main()
