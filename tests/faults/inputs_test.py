#!/usr/bin/env python3
# Bad inputs through the real programs: Tiled maps of a great many elements, pictures that are no pictures
# or too large, broken PNG and BMP headers, a layer without data, a description that ends in blank lines.
# Each refusal is one short line that says what is wrong; memory stays near the file's own size.
import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

GFXCUT = os.environ["GFXCUT"]
MAPIMPORT = os.environ["MAPIMPORT"]
MAPRENDER = os.environ["MAPRENDER"]
HEADLESS = os.environ["MAPEDIT_HEADLESS"]
EXAMPLES = os.environ["EXAMPLES_DIR"]
IMPORT_DATA = os.environ["MAPIMPORT_DATA"]
EMULATOR = shlex.split(os.environ.get("CPCTILES_EMULATOR", ""))
# Under an emulator or the sanitizers the peak is theirs as much as the program's: it is not bounded then.
MEASURE_PEAK = not EMULATOR and os.environ.get("CPCTILES_SANITIZED", "0") in ("0", "")

# Peak memory is measured in a child of its own (getrusage of its children), and only as a generous
# bound: the faults it guards against took ten to a hundred times more.
PEAK = r"""
import resource, subprocess, sys
with open(sys.argv[1], "rb") as source:
    result = subprocess.run(sys.argv[2:], stdin=source, capture_output=True)
sys.stdout.buffer.write(result.stdout)
sys.stderr.buffer.write(result.stderr)
sys.stderr.write("\n%d %d" % (result.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))
"""


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, colour_type=3, palette=True, data=True, end=True):
    """A PNG of one colour: palette (type 3) or RGB (type 2), with the chunks asked for."""
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if palette and colour_type == 3:
        out += chunk(b"PLTE", bytes([0, 0, 0, 255, 255, 255]))
    if data:
        row = b"\x00" * (1 + width * (1 if colour_type == 3 else 3))
        out += chunk(b"IDAT", zlib.compress(row * height, 9))
    if end:
        out += chunk(b"IEND", b"")
    return out


def bmp(width, height):
    """An uncompressed 8-bit BMP with a full info header and the given (signed) size."""
    palette = bytes(1024)
    pixels = bytes(abs(width) * abs(height))
    offset = 14 + 40 + len(palette)
    return (b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 0, 0, 256, 0) + palette + pixels)


TMX_HEAD = '<?xml version="1.0"?>\n<map width="24" height="16"><tileset firstgid="1"/>'


class BadInputs(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="cpctiles-inputs-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        for name in ("forest.dib", "forest.til", "forest.map"):
            shutil.copy(os.path.join(EXAMPLES, name), self.root)
        shutil.copy(os.path.join(IMPORT_DATA, "foreign.png"), self.root)

    def path(self, name):
        return os.path.join(self.root, name)

    def put(self, name, data):
        with open(self.path(name), "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)

    def run_program(self, program, args):
        """Exit status, standard output and peak memory in KB of one run; its standard error in self.errors."""
        result = subprocess.run([sys.executable, "-c", PEAK, os.devnull] + EMULATOR + [program, *args],
                                cwd=self.root, capture_output=True, timeout=120)
        errors, _, last = result.stderr.decode(errors="replace").rpartition("\n")
        self.errors = errors
        status, peak = last.split()
        return int(status), result.stdout.decode(errors="replace"), int(peak)

    def test_each_bad_input_is_refused_in_one_true_line(self):
        self.put("layers.tmx", TMX_HEAD + "<layer/>" * 500000 + "</map>")
        self.put("tiles.tmx", TMX_HEAD + '<layer name="g"><data>' + "<tile/>" * 3000000 + "</data></layer></map>")
        self.put("nodata.tmx", TMX_HEAD + '<layer name="ground"></layer><objectgroup name="o"><layer name="x">'
                 '<data encoding="csv">' + ",".join(["1"] * 384) + "</data></layer></objectgroup></map>")
        self.put("extra.tmx", TMX_HEAD + '<layer name="g"><data encoding="csv">' + ",".join(["1"] * 385) +
                 "</data></layer></map>")
        self.put("objects.tmj", '{"type": "map", "width": 24, "height": 16, "tilesets": [{"firstgid": 1}], '
                 '"layers": [' + ",".join(['{"type": "objectgroup"}'] * 500000) + "]}")
        self.put("wide.tmx", (TMX_HEAD + "</map>").encode("utf-16"))
        with open(self.path("large.tmx"), "wb") as f:
            f.truncate(65 << 20)  # sparse: 65 MiB of zeros
        with open(self.path("large.dib"), "wb") as f:
            f.truncate(1000 << 20)
        self.put("huge.png", png(8192, 8192))
        self.put("cut.png", png(32, 32, end=False))
        self.put("header.png", png(32, 32, data=False, end=False))
        self.put("noplte.png", png(32, 32, palette=False))
        self.put("negative.bmp", bmp(-16, 4))
        big = 120 << 10  # a generous bound on the peak, in KB; None where it is not measured
        cases = [
            (MAPIMPORT, ["forest.dib", "forest.til", "layers.tmx", "forest.map"],
             'error: layers.tmx: the map holds 500000 tile layers ("", "", "" and 499997 more): choose one '
             "with -l LAYER!", big),
            (MAPIMPORT, ["forest.dib", "forest.til", "tiles.tmx", "forest.map"],
             'error: tiles.tmx: tile layer "g": the data holds 3000000 tiles, the layer 384!', big),
            (MAPIMPORT, ["forest.dib", "forest.til", "objects.tmj", "forest.map"],
             "error: objects.tmj: the map holds no tile layer!", big),
            (MAPIMPORT, ["forest.dib", "forest.til", "nodata.tmx", "forest.map"],
             'error: nodata.tmx: tile layer "ground" holds no data!', None),
            (MAPIMPORT, ["forest.dib", "forest.til", "extra.tmx", "forest.map"],
             'error: extra.tmx: tile layer "g": the data holds 385 tiles, the layer 384!', None),
            (MAPIMPORT, ["forest.dib", "forest.til", "wide.tmx", "forest.map"],
             "error: wide.tmx: the file is UTF-16 text: save the map as UTF-8, as Tiled does!", None),
            (MAPIMPORT, ["forest.dib", "forest.til", "large.tmx", "forest.map"],
             "error: large.tmx: the file holds more than 67108864 bytes, more than a map is read at!", None),
            (MAPRENDER, ["large.dib", "forest.til", "forest.map", "out.png"], "error: cannot open large.dib!",
             big),
            (MAPIMPORT, ["large.dib", "forest.til", "foreign.png", "forest.map"], "error: cannot open large.dib!",
             big),
            (MAPIMPORT, ["forest.dib", "forest.til", "large.dib", "forest.map"], "error: cannot open large.dib!",
             big),
            (HEADLESS, ["large.dib", "forest.til", "forest.map"], "error: cannot open large.dib!", big),
            (MAPRENDER, ["huge.png", "forest.til", "forest.map", "out.png"],
             "error: forest.til: the scaled tile sheet would be 32768 x 16384 pixels, at most 16384 a side and "
             "67108864 in all!", big),
            (HEADLESS, ["huge.png", "forest.til", "forest.map"],
             "error: forest.til: the scaled tile sheet would be 32768 x 16384 pixels, at most 16384 a side and "
             "67108864 in all!", big),
            (MAPIMPORT, ["forest.dib", "forest.til", "huge.png", "forest.map"],
             "error: huge.png is 8192 x 8192 pixels, but the map of forest.til is drawn 768 x 512 at its scale "
             "and zoom; no -s fits it!", big),
            (MAPRENDER, ["cut.png", "forest.til", "forest.map", "out.png"], "error: cannot open cut.png!", None),
            (MAPRENDER, ["header.png", "forest.til", "forest.map", "out.png"], "error: cannot open header.png!",
             None),
            (MAPRENDER, ["noplte.png", "forest.til", "forest.map", "out.png"], "error: cannot open noplte.png!",
             None),
            (GFXCUT, ["negative.bmp", "out.bin"], "source negative.bmp has a negative width: -16 pixels!", None),
        ]
        # The line after the first, where there is one: the reason.
        reasons = {
            "large.dib": "large.dib: not a BMP or PNG file",
            "cut.png": "cut.png: PNG file ends before its IEND chunk: it is cut short",
            "header.png": "header.png: PNG file holds no image data (no IDAT chunk)",
            "noplte.png": "noplte.png: palette PNG holds no palette (no PLTE chunk before its image data)",
        }
        for program, args, line, peak_bound in cases:
            with self.subTest(program=os.path.basename(program), args=" ".join(args)):
                status, output, peak = self.run_program(program, args)
                self.assertEqual(status, 1, output[:1000])
                lines = output.splitlines()
                self.assertEqual(lines[0], line)
                self.assertLess(len(output), 1000)
                bad = next((arg for arg in args if arg in reasons), None)
                if bad is not None and line.startswith("error: cannot open"):
                    self.assertEqual(lines[1:], [reasons[bad]])
                if peak_bound is not None and MEASURE_PEAK:
                    self.assertLess(peak, peak_bound, "peak memory in KB")
                self.assertFalse(os.path.exists(self.path("out.png")))

    def test_new_metatiles_go_after_the_table_and_blank_lines_stay_at_the_end(self):
        with open(self.path("forest.til"), "rb") as f:
            text = f.read()
        ending = b"\n\n; the end\n"
        self.put("forest.til", text + ending)
        status, output, _ = self.run_program(MAPIMPORT, ["-a", "sheet.png", "forest.til", "foreign.png",
                                                         "forest.map"])
        self.assertEqual(status, 0, output)
        self.assertTrue(output.startswith("added 8 metatiles to forest.til with 26 new pieces in sheet.png: "
                                          "8 (295 cells)"), output)
        with open(self.path("forest.til"), "rb") as f:
            grown = f.read()
        self.assertTrue(grown.startswith(text), grown)
        self.assertTrue(grown.endswith(b";metatile 15: added by mapimport\n" + ending), grown)
        self.assertNotIn(b"completed with piece 0", grown)
        # The sheet -a wrote is a palette PNG of 4 bits a pixel, as the formats' description says.
        with open(self.path("sheet.png"), "rb") as f:
            header = f.read(26)
        self.assertEqual((header[24], header[25]), (4, 3))
        # The grown description reads again without a warning, the same new metatiles matched.
        status, output, _ = self.run_program(MAPIMPORT, ["sheet.png", "forest.til", "foreign.png", "forest.map"])
        self.assertEqual((status, self.errors), (0, ""), output)


if __name__ == "__main__":
    unittest.main()
