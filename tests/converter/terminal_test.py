#!/usr/bin/env python3
# gfxcut with a terminal as standard input: it says on standard error where the script comes from, reads
# it to Ctrl+D and converts; with -q, or with a file as standard input, it says nothing.
import os
import pathlib
import shlex
import struct
import subprocess
import sys
import tempfile
import unittest

GFXCUT = sys.argv.pop(1)
# A cross build's program runs through its emulator (qemu-i386 -L / for a 32-bit build).
EMULATOR = shlex.split(os.environ.get("CPCTILES_EMULATOR", ""))
NOTICE = b"reading the cut script from the terminal"


def picture(path):
    pixels = bytes(range(8)) * 2
    offset = 14 + 40 + 1024
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, 8, 2, 1, 8, 0, len(pixels), 0, 0, 256, 0)
    path.write_bytes(header + info + bytes(1024) + pixels)


class Terminal(unittest.TestCase):
    def run_gfxcut(self, options, terminal, typed=b"0 0 1 1 1 1\n", before=None):
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            picture(folder / "a.bmp")
            if before is not None:
                (folder / "b.bin").write_bytes(before)
            arguments = [*EMULATOR, GFXCUT, *options, str(folder / "a.bmp"), str(folder / "b.bin")]
            if terminal:
                main, side = os.openpty()
                process = subprocess.Popen(arguments, stdin=side, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                os.close(side)
                # The line, then Ctrl+D twice: once to end the line's read, once for the end of input.
                os.write(main, typed + b"\x04\x04")
                output, errors = process.communicate(timeout=20)
                os.close(main)
            else:
                done = subprocess.run(arguments, input=typed, capture_output=True, timeout=20)
                process, output, errors = done, done.stdout, done.stderr
            return process.returncode, output, errors, (folder / "b.bin").read_bytes()

    def test_a_terminal_is_named_on_standard_error(self):
        status, output, errors, target = self.run_gfxcut([], terminal=True)
        self.assertEqual((status, output), (0, b""))
        self.assertIn(NOTICE, errors)
        self.assertEqual(len(target), 4)

    def test_quiet_or_a_file_says_nothing(self):
        for options, terminal in (["-q"], True), ([], False):
            status, output, errors, target = self.run_gfxcut(options, terminal)
            self.assertEqual((status, output, errors, len(target)), (0, b"", b"", 4))

    def test_a_terminal_without_a_cut_command_keeps_the_target(self):
        # The forgotten "<" over an earlier output, then Ctrl+D.
        before = b"\x00\x01\x02\x03"
        status, output, errors, target = self.run_gfxcut(["-q"], True, typed=b"# nothing\n", before=before)
        self.assertEqual(status, 1)
        self.assertIn(b"no cut command came from the terminal", output)
        self.assertIn(b"< script.cut", errors)
        self.assertEqual(target, before)
        # From a pipe the same script empties the target, as it always did.
        status, output, errors, target = self.run_gfxcut(["-q"], False, typed=b"# nothing\n", before=before)
        self.assertEqual((status, output, target), (0, b"", b""))
        # gfxcut -m 0 tiles.bmp tiles.cut from a pipe: the script is refused as a target, kept as it was.
        script = b"0 0 1 1 1 1\n"
        status, output, errors, target = self.run_gfxcut(["-q"], False, typed=b"# nothing\n", before=script)
        self.assertEqual((status, output.endswith(b"b.bin holds a cut script: not written over!\n"), target),
                         (1, True, script))


if __name__ == "__main__":
    unittest.main(verbosity=2)
