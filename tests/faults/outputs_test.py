#!/usr/bin/env python3
# Runs that fail on one of their outputs, through the real programs: every file stays as it was, no temporary
# file is left, a link or a device given as a path is never removed, and the line names the reason.
import os
import shlex
import shutil
import stat
import subprocess
import tempfile
import unittest

GFXCUT = os.environ["GFXCUT"]
MAPEXPORT = os.environ["MAPEXPORT"]
MAPIMPORT = os.environ["MAPIMPORT"]
MAPRENDER = os.environ["MAPRENDER"]
EXAMPLES = os.environ["EXAMPLES_DIR"]
IMPORT_DATA = os.environ["MAPIMPORT_DATA"]
EMULATOR = shlex.split(os.environ.get("CPCTILES_EMULATOR", ""))


def snapshot(folder):
    """Every name under folder, with its kind and what a file or a link holds."""
    seen = {}
    for root, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(root, name)
            key = os.path.relpath(path, folder)
            if os.path.islink(path):
                seen[key] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                seen[key] = ("folder",)
            else:
                with open(path, "rb") as f:
                    seen[key] = ("file", f.read(), stat.S_IMODE(os.stat(path).st_mode))
    return seen


class FailingOutputs(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="cpctiles-outputs-")
        self.addCleanup(self.clean_up)
        for name in ("forest.dib", "forest.til", "forest.map", "tiles.bmp", "tiles.cut"):
            shutil.copy(os.path.join(EXAMPLES, name), self.root)
        shutil.copy(os.path.join(IMPORT_DATA, "foreign.png"), self.root)
        self.immutable = []
        self.mounted = []

    def clean_up(self):
        for path in self.immutable:
            subprocess.run(["chattr", "-i", path], capture_output=True)
        for path in self.mounted:
            subprocess.run(["umount", path], capture_output=True)
        shutil.rmtree(self.root, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.root, name)

    def put(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def run_program(self, program, args, stdin=None):
        with open(stdin, "rb") if stdin else open(os.devnull, "rb") as source:
            result = subprocess.run(EMULATOR + [program, *args], cwd=self.root, stdin=source,
                                    capture_output=True, timeout=60)
        return result.returncode, result.stdout.decode()

    def check_nothing_changed(self, program, args, line, stdin=None):
        before = snapshot(self.root)
        status, output = self.run_program(program, args, stdin)
        self.assertEqual(status, 1, output)
        self.assertEqual(output.splitlines()[0] if output else "", line)
        self.assertEqual(snapshot(self.root), before)

    def test_a_failing_output_leaves_every_file_as_it_was(self):
        full = os.path.exists("/dev/full")
        cases = [
            # The header's folder is missing: the C target written before it must not replace out.c.
            (MAPEXPORT, ["-f", "c", "-l", "nodir/lvl.h", "forest.dib", "forest.til", "forest.map", "out.c"],
             "error: cannot write nodir/lvl.h: its folder nodir is not there!", None),
            (MAPEXPORT, ["-f", "tmx", "forest.dib", "forest.til", "forest.map", "nodir/out.tmx"],
             "error: cannot write nodir/out.tmx: its folder nodir is not there!", None),
            (MAPRENDER, ["forest.dib", "forest.til", "forest.map", "nodir/out.png"],
             "error: cannot write nodir/out.png: its folder nodir is not there!", None),
            (GFXCUT, ["-f", "c", "-l", "nodir/x.h", "tiles.bmp", "out.c"], "cannot create listing nodir/x.h!",
             "tiles.cut"),
            # Two spellings of one file that does not exist yet.
            (MAPEXPORT, ["-f", "c", "-l", "./new.h", "forest.dib", "forest.til", "forest.map", "new.h"],
             "error: ./new.h is named for two outputs!", None),
            (MAPEXPORT, ["-f", "tmx", "-s", "./x-metatiles.png", "-m", "0", "forest.dib", "forest.til",
                         "forest.map", "x.tmx"], "error: ./x-metatiles.png is named for two outputs!", None),
            (MAPIMPORT, ["-o", "./nm.map", "forest.dib", "forest.til", "foreign.png", "nm.map"],
             "error: ./nm.map is the map: not written over!", None),
        ]
        if full:
            # A device and a link to it: written directly, never removed, and the other outputs unchanged.
            cases += [
                (MAPEXPORT, ["-f", "c", "-l", "out.h", "forest.dib", "forest.til", "forest.map", "full"],
                 "error: cannot write full: the disk is full!", None),
                (MAPEXPORT, ["-f", "c", "-l", "out.h", "forest.dib", "forest.til", "forest.map", "/dev/full"],
                 "error: cannot write /dev/full: the disk is full!", None),
                (MAPRENDER, ["forest.dib", "forest.til", "forest.map", "full"],
                 "error: full exists and is not a PNG file: not written over!", None),
                (GFXCUT, ["-l", "out.h", "tiles.bmp", "full"], "cannot write target!", "tiles.cut"),
            ]
        self.put("out.c", b"old C\n")
        self.put("out.h", b"old header\n")
        if full:
            os.symlink("/dev/full", self.path("full"))
        for program, args, line, stdin in cases:
            with self.subTest(program=os.path.basename(program), args=args):
                self.check_nothing_changed(program, args, line, stdin and self.path(stdin))
        if full:
            self.assertTrue(stat.S_ISCHR(os.stat("/dev/full").st_mode))

    def make_sheet_png(self):
        subprocess.run(["convert", self.path("forest.dib"), self.path("sheet.png")], check=True)

    def unwritable(self, name):
        """Makes the file impossible to replace for real (we run as root): immutable where the file system
        allows it, else moved into a small full tmpfs behind a link. False when neither can be done."""
        if shutil.which("chattr") and subprocess.run(["chattr", "+i", self.path(name)],
                                                     capture_output=True).returncode == 0:
            self.immutable.append(self.path(name))
            return True
        disk = self.path("small")
        os.mkdir(disk)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                          capture_output=True).returncode != 0:
            os.rmdir(disk)
            return False
        self.mounted.append(disk)
        shutil.move(self.path(name), os.path.join(disk, name))
        os.symlink(os.path.join("small", name), self.path(name))
        with open(os.path.join(disk, "filler"), "wb") as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
                    f.flush()
            except OSError:
                pass
        return True

    def test_mapimport_adding_metatiles_changes_nothing_when_the_description_cannot_be_written(self):
        if shutil.which("convert") is None:
            self.skipTest("ImageMagick's convert is not installed")
        self.make_sheet_png()
        if not self.unwritable("forest.til"):
            self.skipTest("neither chattr +i nor a tmpfs mount is possible here: no way to make a write fail")
        before = snapshot(self.root)
        status, output = self.run_program(MAPIMPORT, ["-a", "sheet.png", "forest.til", "foreign.png", "forest.map"])
        self.assertEqual(status, 1, output)
        self.assertRegex(output.splitlines()[0],
                         r"^error: cannot write forest.til: (no permission|the disk is full|.+)!$")
        self.assertNotEqual(output.splitlines()[0], "error: cannot write forest.til: unknown reason!")
        self.assertEqual(snapshot(self.root), before)

    def test_links_are_written_through_the_same_way_for_every_output(self):
        if shutil.which("convert") is None:
            self.skipTest("ImageMagick's convert is not installed")
        self.make_sheet_png()
        os.mkdir(self.path("shared"))
        for name in ("sheet.png", "forest.til", "forest.map"):
            os.rename(self.path(name), self.path("shared/" + name))
            os.symlink("shared/" + name, self.path(name))
        status, output = self.run_program(MAPIMPORT, ["-a", "sheet.png", "forest.til", "foreign.png", "forest.map"])
        self.assertEqual(status, 0, output)
        for name in ("sheet.png", "forest.til", "forest.map"):
            self.assertTrue(os.path.islink(self.path(name)), name)
        with open(self.path("shared/forest.til"), "rb") as f:
            self.assertIn(b"added by mapimport", f.read())
        self.assertEqual(sorted(os.listdir(self.path("shared"))), ["forest.map", "forest.til", "sheet.png"])


if __name__ == "__main__":
    unittest.main()
