#!/usr/bin/env python3
# The command lines of gfxcut, mapexport, maprender and mapimport through the real programs: values written
# against their options and names in any case read as the usual form, numbers that do not fit refused.
import filecmp
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

GFXCUT = os.environ["GFXCUT"]
MAPEXPORT = os.environ["MAPEXPORT"]
MAPIMPORT = os.environ["MAPIMPORT"]
MAPRENDER = os.environ["MAPRENDER"]
EXAMPLES = os.environ["EXAMPLES_DIR"]
EMULATOR = shlex.split(os.environ.get("CPCTILES_EMULATOR", ""))
INPUTS = ("forest.dib", "forest.til", "forest.map", "tiles.bmp", "tiles.cut")


class CommandLines(unittest.TestCase):
    def folder(self):
        root = tempfile.mkdtemp(prefix="cpctiles-command-line-")
        self.addCleanup(shutil.rmtree, root, True)
        for name in INPUTS:
            shutil.copy(os.path.join(EXAMPLES, name), root)
        return root

    def run_in(self, root, program, args, stdin=None):
        with open(os.path.join(root, stdin) if stdin else os.devnull, "rb") as source:
            result = subprocess.run(EMULATOR + [program, *args], cwd=root, stdin=source, capture_output=True,
                                    timeout=60)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def test_values_attached_and_names_in_any_case_read_as_the_usual_form(self):
        # Each case: the program, the arguments as people type them, the same written out in full, the
        # script on standard input and the outputs to compare.
        cases = [
            (GFXCUT, ["-m1", "-x1", "-y4", "-fC", "-lout.h", "-rout.png", "tiles.bmp", "out.c"],
             ["-m", "1", "-x", "1", "-y", "4", "-f", "c", "-l", "out.h", "-r", "out.png", "tiles.bmp", "out.c"],
             "tiles.cut", ["out.c", "out.h", "out.png"]),
            (GFXCUT, ["-p0,6,18,24", "-m", "1", "-t0", "-c", "ZX0", "-f", "ASM", "tiles.bmp", "out.asm"],
             ["-p", "0,6,18,24", "-m", "1", "-t", "0", "-c", "zx0", "-f", "asm", "tiles.bmp", "out.asm"],
             "tiles.cut", ["out.asm"]),
            (GFXCUT, ["-fSCR", "-SSdas", "tiles.bmp", "out.s"], ["-f", "scr", "-S", "sdas", "tiles.bmp", "out.s"],
             None, ["out.s"]),
            (MAPEXPORT, ["-fC", "-rview", "-t", "-ocolumns", "-b4", "-nlevel", "-lout.h", "-",
                         "forest.til", "-", "out.c"],
             ["-f", "c", "-r", "view", "-t", "-o", "columns", "-b", "4", "-n", "level", "-l", "out.h", "-",
              "forest.til", "-", "out.c"], None, ["out.c", "out.h"]),
            (MAPEXPORT, ["-cZX0", "-f", "Sdas", "-sout.cut", "-m0", "-", "forest.til", "-", "out.s"],
             ["-c", "zx0", "-f", "sdas", "-s", "out.cut", "-m", "0", "-", "forest.til", "-", "out.s"], None,
             ["out.s", "out.cut"]),
            (MAPEXPORT, ["-fTMX", "-", "forest.til", "-", "out.tmx"], ["-f", "tmx", "-", "forest.til", "-", "out.tmx"],
             None, ["out.tmx"]),
            (MAPRENDER, ["-g", "-s2", "-", "forest.til", "-", "out.png"],
             ["-g", "-s", "2", "-", "forest.til", "-", "out.png"], None, ["out.png"]),
            (MAPIMPORT, ["-oover.png", "-p0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "forest.dib",
                         "forest.til", "level.png", "out.map"],
             ["-o", "over.png", "-p", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "forest.dib",
              "forest.til", "level.png", "out.map"], None, ["out.map", "over.png"]),
        ]
        for program, typed, usual, stdin, outputs in cases:
            with self.subTest(program=os.path.basename(program), args=typed):
                typed_root, usual_root = self.folder(), self.folder()
                for root in (typed_root, usual_root):
                    self.run_in(root, MAPRENDER, ["-", "forest.til", "-", "level.png"])
                typed_result = self.run_in(typed_root, program, typed, stdin)
                usual_result = self.run_in(usual_root, program, usual, stdin)
                self.assertEqual(usual_result[0], 0, usual_result)
                self.assertEqual(typed_result, usual_result)
                for name in outputs:
                    self.assertTrue(filecmp.cmp(os.path.join(typed_root, name), os.path.join(usual_root, name),
                                                shallow=False), name)

    def test_a_value_attached_to_an_option_without_one_stays_unknown(self):
        root = self.folder()
        cases = [
            (GFXCUT, ["-az", "tiles.bmp", "out.bin"], "gfxcut: unknown option -az"),
            (MAPEXPORT, ["-t0", "-", "forest.til", "-", "out.bin"], "unknown option -t0"),
            (MAPRENDER, ["-g2", "-", "forest.til", "-", "out.png"], "unknown option -g2"),
            (MAPIMPORT, ["-ax", "forest.dib", "forest.til", "level.png", "out.map"], "unknown option -ax"),
        ]
        for program, args, problem in cases:
            with self.subTest(program=os.path.basename(program), args=args):
                status, _, errors = self.run_in(root, program, args)
                self.assertEqual(status, 1)
                self.assertEqual(errors.splitlines()[0], problem)

    def test_numbers_that_do_not_fit_are_refused_naming_the_option_and_its_range(self):
        root = self.folder()
        huge = "99999999999"
        cases = [
            (GFXCUT, ["-y", huge], f"invalid MULY {huge} (-y takes 1 to 65535)!"),
            (GFXCUT, ["-x70000"], "invalid MULX 70000 (-x takes 1 to 65535)!"),
            (GFXCUT, ["-m", huge], f"invalid mode {huge} (-m takes 0, 1 or 2)!"),
            (GFXCUT, ["-m", "-" + huge], f"invalid mode -{huge} (-m takes 0, 1 or 2)!"),
            (GFXCUT, ["-t", huge], f"invalid transparent pen {huge} (-t takes a pen from 0 to 15 in mode 0)!"),
            (GFXCUT, ["-p", "0," + huge], f"invalid firmware colour {huge} in -p 0,{huge} (colours are 0 to 26)!"),
            (MAPEXPORT, ["-r", "4x" + huge],
             f"error: invalid room size 4x{huge} (-r takes COLUMNSxROWS, each from 1 to 65535, or view)!"),
            (MAPEXPORT, ["-b", huge], f"error: invalid bits {huge} (-b takes 1, 2, 4 or 8 bits a cell)!"),
            (MAPEXPORT, ["-s", "out.cut", "-m", huge], f"error: invalid mode {huge} (-m takes 0, 1 or 2)!"),
            (MAPRENDER, ["-s", huge], f"error: invalid scale {huge} (-s takes a whole number from 1 to 16384)!"),
            (MAPIMPORT, ["-s", huge], f"error: invalid scale {huge} (-s takes a whole number from 1 to 16384)!"),
            (MAPIMPORT, ["-p", huge],
             f"error: invalid firmware colour {huge} in -p {huge} (colours are 0 to 26)!"),
        ]
        paths = {
            GFXCUT: ["tiles.bmp", "out.bin"],
            MAPEXPORT: ["-", "forest.til", "-", "out.bin"],
            MAPRENDER: ["-", "forest.til", "-", "out.png"],
            MAPIMPORT: ["forest.dib", "forest.til", "forest.dib", "out.map"],
        }
        for program, options, line in cases:
            with self.subTest(program=os.path.basename(program), options=options):
                status, output, _ = self.run_in(root, program, options + paths[program], "tiles.cut")
                self.assertEqual((status, output), (1, line + "\n"))
                self.assertFalse(any(os.path.exists(os.path.join(root, "out" + extension))
                                     for extension in (".bin", ".png", ".map")))


if __name__ == "__main__":
    unittest.main()
