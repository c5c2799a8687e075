#!/usr/bin/env python3
# Writes the forest example's map as a Tiled map in each layer encoding (CSV, base64, base64 with zlib,
# base64 with gzip), then has Tiled itself write each one again (tiled --export-map), so the fixtures here
# are files Tiled writes. forest-metatiles.png, the tileset's picture, is maprender's drawing of the eight
# metatiles in a row. Run from anywhere: python3 make_tmx.py [tiled]
import base64
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

here = os.path.dirname(os.path.abspath(__file__))
examples = os.path.join(here, "..", "..", "..", "..", "examples")
width, height = 24, 16


def tmx_text(cells, encoding, compression):
    """A fixed-size orthogonal map of metatile-sized tiles with one tileset of eight tiles and one layer."""
    gids = [cell + 1 for cell in cells]
    if encoding == "csv":
        rows = [",".join(str(g) for g in gids[r * width:(r + 1) * width]) for r in range(height)]
        data = "\n" + ",\n".join(rows) + "\n"
        attributes = 'encoding="csv"'
    else:
        raw = b"".join(struct.pack("<I", g) for g in gids)
        if compression == "zlib":
            raw = zlib.compress(raw)
        elif compression == "gzip":
            raw = gzip.compress(raw)
        data = "\n   " + base64.b64encode(raw).decode("ascii") + "\n  "
        attributes = 'encoding="base64"' + (' compression="%s"' % compression if compression else "")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
            'width="%d" height="%d" tilewidth="32" tileheight="32" infinite="0" nextlayerid="2" '
            'nextobjectid="1">\n'
            ' <tileset firstgid="1" name="forest" tilewidth="32" tileheight="32" tilecount="8" columns="8">\n'
            '  <image source="forest-metatiles.png" width="256" height="32"/>\n'
            ' </tileset>\n'
            ' <layer id="1" name="ground" width="%d" height="%d">\n'
            '  <data %s>%s</data>\n'
            ' </layer>\n'
            '</map>\n' % (width, height, width, height, attributes, data))


def main():
    tiled = sys.argv[1] if len(sys.argv) > 1 else shutil.which("tiled")
    with open(os.path.join(examples, "forest.map"), "rb") as f:
        cells = list(f.read(width * height))
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # The sources stand beside their image, so Tiled keeps its path as it is.
    scratch = tempfile.mkdtemp(dir=here)
    try:
        for name, encoding, compression in [("csv", "csv", None), ("base64", "base64", None),
                                            ("zlib", "base64", "zlib"), ("gzip", "base64", "gzip")]:
            source = os.path.join(here, "source-%s.tmx" % name)
            with open(source, "w") as f:
                f.write(tmx_text(cells, encoding, compression))
            target = os.path.join(here, "forest-%s.tmx" % name)
            subprocess.run([tiled, "--export-map", source, target], check=True, env=environment,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.remove(source)
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
