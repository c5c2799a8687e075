#!/usr/bin/env python3
# Builds the seed corpora of the fuzz targets from the examples and the test fixtures.
import pathlib
import struct

root = pathlib.Path(__file__).resolve().parent.parent
corpus = root / "fuzz" / "corpus"
examples = root / "examples"
golden = root / "tests" / "converter" / "golden"


def seed(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


# Source pictures: a mode byte, then the file.
pictures = [examples / "tiles.bmp", golden / "mode0_padded_rows.bmp", golden / "too_tall.bmp",
            golden / "truncated_source.bmp", golden / "not_a_picture.bmp"]
for mode in range(4):
    for picture in pictures:
        seed("source_picture", f"mode{mode}-{picture.stem}", bytes([mode]) + picture.read_bytes())

# Every other source form: the golden cases' PNG and BMP pictures and the editor's forms, with a first byte
# that picks the mode (bits 0-1), pens by colour (bit 2) and a transparent pen (bit 3).
editor_pictures = root / "tests" / "editor" / "data" / "pictures"
forms = {golden / "png_palette_duplicate.png": 0, golden / "png_palette_1bit_duplicate.png": 2,
         golden / "png_interlaced_pens.png": 4, golden / "png_rgba_pens.png": 12, golden / "png_grey_pens.png": 5,
         golden / "bmp_rle8_pens.bmp": 0, golden / "bmp4_pens.bmp": 1, golden / "bmp1_indexed.bmp": 2,
         golden / "bmp16_pens.bmp": 4, golden / "bmp24_pens.bmp": 5, golden / "bmp32_pens.bmp": 14,
         golden / "png_chunk_past_end.png": 4, editor_pictures / "colours-rle4.bmp": 0,
         editor_pictures / "colours-4bit-core.bmp": 1, editor_pictures / "colours-8bit-topdown.bmp": 4,
         editor_pictures / "colours-565-info.bmp": 4}
for picture, first in forms.items():
    seed("source_picture", f"form-{picture.stem}", bytes([first]) + picture.read_bytes())

# Pen lists: a byte for the mode and the colour, then the list.
for name, first, text in [("sixteen", 0, b"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"), ("mode1", 1, b"0,26,13,6"),
                          ("too-many-for-mode2", 2, b"0,1,2"), ("colour-27", 0, b"3,27"),
                          ("trailing-comma", 0, b"1,2,")]:
    seed("pen_list", name, bytes([first]) + text)

# Cut scripts: MULX and MULY bytes (0x42 stands for 2, 0x41 for 1), a layout byte (mode, zig-zag, masks,
# format; 0 for mode 0, raw bytes), then the script.
for script in [examples / "tiles.cut", *sorted(golden.glob("*.cut"))]:
    seed("cut_script", script.stem, b"\x42\x42\x00" + script.read_bytes())
seed("cut_script", "units1", b"\x41\x41\x00" + (examples / "tiles.cut").read_bytes())
seed("cut_script", "masked_zigzag_asm_palette", b"\x41\x41\xae" + (examples / "tiles.cut").read_bytes())
seed("cut_script", "named_c", b"\x41\x42\x16" + b"0 0 2 4 8 4 tiles\n0 0 -1 8 1 1 gray\n1 1 1 1 1 1 tiles\n")

# Tile descriptions, as they are.
for description in [*sorted(examples.glob("*.til")),
                    *sorted((root / "tests" / "editor" / "data" / "descriptions").glob("*.til"))]:
    seed("tile_description", description.name, description.read_bytes())

# Start-up: description and map, each with a 16-bit length, then key bytes (low 4 bits the key,
# 0x10 Ctrl, 0x20 Shift): moves, a fill, a copy and paste, a replace and a swap.
keys = bytes([8, 8, 9, 0x20 | 8, 0x20 | 9, 1, 0x10 | 10, 4, 0x10 | 12, 0x10 | 11, 0x30 | 11, 0x10 | 8, 0,
              0x10 | 13, 2, 3, 5])
for name in ["forest", "slanted"]:
    description = (examples / f"{name}.til").read_bytes()
    cells = (examples / f"{name}.map").read_bytes()
    seed("map_startup", name,
         struct.pack("<H", len(description)) + description + struct.pack("<H", len(cells)) + cells + keys)

# Sheets: the example pictures and a few PNG fixtures.
for picture in [examples / "forest.dib", examples / "slanted.dib", examples / "tiles.bmp",
                golden / "mode0_padded_rows.bmp",
                root / "tests" / "editor" / "data" / "golden" / "sheared.png",
                root / "tests" / "editor" / "data" / "golden" / "uneven-zoom.png"]:
    seed("sheet_picture", picture.name, picture.read_bytes())

# Kept from fuzzing: a PNG whose first IDAT chunk is empty (stb_image copied 0 bytes from a null buffer).
# It stays in fuzz/corpus/sheet_picture/png-empty-first-idat, which this script does not rewrite.


# ZX0: the golden outputs for the round trip; for the decoder, streams of literals and of a literal with a
# repeat of offset 1, written here bit by bit (a byte of bits is placed when its first bit is written).
for name in ["mode0_blocks.out", "masked_gray_upward.out"]:
    seed("zx0_round_trip", name.replace(".out", ""), (golden / name).read_bytes())
seed("zx0_round_trip", "run", bytes(300))


def zx0_stream(blocks):
    out = bytearray()
    state = {"at": 0, "mask": 0}

    def bit(value):
        if state["mask"] == 0:
            state["at"] = len(out)
            out.append(0)
            state["mask"] = 0x80
        if value:
            out[state["at"]] |= state["mask"]
        state["mask"] >>= 1

    def gamma(value, inverted=False):
        for k in range(value.bit_length() - 2, -1, -1):
            bit(0)
            bit(((value >> k) & 1) ^ inverted)
        bit(1)

    for index, (kind, payload) in enumerate(blocks):
        if index > 0:
            bit(0)
        if kind == "literals":
            gamma(len(payload))
            out.extend(payload)
        else:
            gamma(payload)
    bit(1)
    gamma(256, True)
    return bytes(out)


seed("zx0_decoder", "literals", zx0_stream([("literals", b"CPC tiles")]))
seed("zx0_decoder", "repeat", zx0_stream([("literals", b"A"), ("repeat", 40)]))
