#!/usr/bin/env python3
# Makes the editor's example tile sheets and maps (examples/forest.dib, forest.map, slanted.dib,
# slanted.map) as 24-bit BMP files and raw maps; run from the project's root folder.
import struct
import sys

PALETTE = {
    'k': (0, 0, 0), 'D': (0, 0, 128), 'g': (0, 128, 0), 'G': (0, 255, 0), 'l': (128, 255, 0),
    'y': (255, 255, 0), 'o': (255, 128, 0), 'b': (128, 64, 0), 'B': (0, 0, 255), 'c': (0, 128, 255),
    'w': (255, 255, 255), 'r': (255, 0, 0), 'm': (255, 0, 255), 'a': (128, 128, 128), 's': (255, 255, 128),
    'p': (255, 128, 128),
}


def write_bmp(path, rows):
    """rows: list of strings of palette letters, top row first."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for letter in row:
            r, g, b = PALETTE[letter]
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


# Forest: metatiles of 2 x 2 pieces, each piece 4 x 8 sheet pixels (wide pixels, as in mode 0).
FOREST = [
    # 0: night sky, the separator
    ["DDDDDDDD", "DDDDDDDD", "DDDDDwDD", "DDDDDDDD", "DDDDDDDD", "DwDDDDDD", "DDDDDDDD", "DDDDDDDD",
     "DDDDDDDD", "DDDDDDwD", "DDDDDDDD", "DDDDDDDD", "DDDwDDDD", "DDDDDDDD", "DDDDDDDD", "DDDDDDDD"],
    # 1: grass
    ["gggggggg", "gGgggggg", "ggggggGg", "gggGgggg", "gggggggg", "gggggGgg", "gGgggggg", "gggggggg",
     "gggggggg", "ggggGggg", "gggggggg", "Gggggggg", "ggggggGg", "gggggggg", "ggGggggg", "gggggggg"],
    # 2: tree
    ["gggkkggg", "ggkGGkgg", "gkGlGGkg", "kGlGGGGk", "kGGGGlGk", "kGGGGGGk", "gkGGlGkg", "ggkkkkgg",
     "gggbbggg", "gggbbggg", "gggbbggg", "ggbbbbgg", "gggggggg", "gGgggggg", "ggggggGg", "gggggggg"],
    # 3: water
    ["BBBBBBBB", "BBcBBBBB", "BcwcBBBB", "BBBBBBBB", "BBBBBcBB", "BBBBcwcB", "BBBBBBBB", "BBBBBBBB",
     "BBBBBBBB", "BBcBBBBB", "BcwcBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBcBB", "BBBBcwcB", "BBBBBBBB"],
    # 4: path
    ["ssssssss", "ssosssss", "ssssssss", "sssssbss", "ssssssss", "sossssss", "ssssssss",
     "sssssoss", "ssssssss", "sbssssss", "ssssssss", "ssssosss", "ssssssss", "ssssssbs", "ssosssss", "ssssssss"],
    # 5: rock
    ["gggggggg", "gggaaggg", "ggawaagg", "gawwaaag", "gaaaaaag", "gaaaaakg", "gaaaakkg", "ggaakkgg",
     "gggggggg", "gGgggggg", "gggggggg", "ggggggGg", "gggggggg", "gggggggg", "gggGgggg", "gggggggg"],
    # 6: flowers
    ["gggggggg", "grgggygg", "gGggggGg", "ggggmggg", "ggggGggg", "gyggggrg", "gGggggGg", "gggggggg",
     "ggrggggg", "ggGggmgg", "ggggggGg", "gggggggg", "gmggyggg", "gGggGggg", "ggggggrg", "ggggggGg"],
    # 7: bush
    ["gggggggg", "gggggggg", "ggkkkkgg", "gkGlGGkg", "kGGGGlGk", "kGlGGGGk", "gkkGGkkg", "ggggkggg",
     "gggggggg", "gGgggggg", "gggggggg", "ggggggGg", "gggggggg", "gggggggg", "gggGgggg", "gggggggg"],
]


def forest_sheet():
    # Piece 4m + q is quadrant q (top-left, top-right, bottom-left, bottom-right) of metatile m; 8 pieces a
    # row, so the sheet is 32 x 32 pixels.
    pieces = []
    for art in FOREST:
        for quadrant in range(4):
            x, y = (quadrant % 2) * 4, (quadrant // 2) * 8
            pieces.append([row[x:x + 4] for row in art[y:y + 8]])
    rows = []
    for grid_row in range(len(pieces) // 8):
        for y in range(8):
            rows.append(''.join(pieces[grid_row * 8 + c][y] for c in range(8)))
    return rows


def forest_map():
    width, height = 24, 16
    cells = [1] * (width * height)
    def put(x, y, v):
        cells[y * width + x] = v
    for y in range(height):          # a river winding down
        x = 15 + (y // 3) % 3
        put(x, y, 3)
        put(x + 1, y, 3)
    for x in range(width):           # a path across
        if cells[6 * width + x] != 3:
            put(x, 6, 4)
    for x, y in [(2, 1), (3, 1), (4, 2), (2, 3), (6, 2), (8, 1), (9, 3), (3, 9), (5, 11), (7, 10), (10, 13),
                 (20, 2), (21, 4), (22, 1), (20, 10), (22, 12), (12, 9), (1, 14)]:
        put(x, y, 2)
    for x, y in [(5, 4), (11, 2), (13, 11), (19, 8), (8, 14)]:
        put(x, y, 5)
    for x, y in [(1, 7), (2, 8), (9, 8), (10, 9), (21, 14), (3, 13)]:
        put(x, y, 6)
    for x, y in [(7, 4), (12, 4), (6, 9), (19, 13), (23, 7)]:
        put(x, y, 7)
    return bytes(cells)


# Slanted: 1 x 1 metatiles of 8 x 8 pieces; every piece row is drawn one piece further right.
SLANTED = [
    ["DDDDDDDD", "DDDDDDDD", "DDDDDDDD", "DDDDDDDD", "DDDDDDDD", "DDDDDDDD", "DDDDDDDD", "DDDDDDDD"],
    ["gggggggg", "gGgggggg", "ggggggGg", "gggGgggg", "gggggggg", "gggggGgg", "gGgggggg", "gggggggg"],
    ["abbbabbb", "bbbbbbbb", "bbabbbab", "bbbbbbbb", "abbbabbb", "bbbbbbbb", "bbabbbab", "bbbbbbbb"],
    ["BBBBBBBB", "BBcBBBBB", "BcwcBBBB", "BBBBBBBB", "BBBBBcBB", "BBBBcwcB", "BBBBBBBB", "BBBBBBBB"],
    ["ssssssss", "ssosssss", "ssssssss", "sssssbss", "ssssssss", "sossssss", "ssssssss", "sssssoss"],
    ["rrrkrrrk", "rrrkrrrk", "kkkkkkkk", "rkrrrkrr", "rkrrrkrr", "kkkkkkkk", "rrrkrrrk", "kkkkkkkk"],
]


def slanted_sheet():
    return [''.join(piece[y] for piece in SLANTED) for y in range(8)]


def slanted_map():
    width, height = 16, 10
    cells = []
    for y in range(height):
        for x in range(width):
            if y in (0, height - 1) or x in (0, width - 1):
                cells.append(5)
            elif 6 <= x <= 8 and 3 <= y <= 6:
                cells.append(3)
            elif y == 5:
                cells.append(4)
            elif (x * 7 + y * 3) % 11 == 0:
                cells.append(2)
            else:
                cells.append(1)
    return bytes(cells)


if __name__ == '__main__':
    folder = sys.argv[1] if len(sys.argv) > 1 else 'examples'
    write_bmp(f'{folder}/forest.dib', forest_sheet())
    with open(f'{folder}/forest.map', 'wb') as f:
        f.write(forest_map())
    write_bmp(f'{folder}/slanted.dib', slanted_sheet())
    with open(f'{folder}/slanted.map', 'wb') as f:
        f.write(slanted_map())
