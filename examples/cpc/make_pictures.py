#!/usr/bin/env python3
"""Draws the CPC example's loading screen (title.png, 160 x 200) and its sprite (hero.png, 8 x 16).

Both are 4-bit palette PNGs whose palette indices are the pens, in the colours of the inks that
build.sh gives gfxcut with -p, so gfxcut reads them without -p and mapedit shows them as the CPC does.
Run it again only to change the art: python3 make_pictures.py (writes beside itself).
"""
import os
import struct
import zlib

# The inks of build.sh, pen 0 first: firmware colour numbers.
INKS = [0, 1, 2, 3, 6, 8, 9, 11, 13, 15, 18, 21, 24, 25, 26, 16]
BLACK, BLUE, BRIGHT_BLUE, RED, BRIGHT_RED, MAGENTA, GREEN, SKY_BLUE = range(8)
GREY, ORANGE, BRIGHT_GREEN, LIME, YELLOW, PASTEL_YELLOW, WHITE, PINK = range(8, 16)


def firmware_rgb(number):
    level = (0, 128, 255)
    return level[number // 3 % 3], level[number // 9], level[number % 3]


def write_png(path, pens):
    """pens: rows of pen numbers (0-15), written as a 4-bit palette PNG."""
    height, width = len(pens), len(pens[0])
    raw = bytearray()
    for row in pens:
        raw.append(0)  # no filter
        padded = row + [0] * (width % 2)
        raw += bytes(padded[i] << 4 | padded[i + 1] for i in range(0, len(padded), 2))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    palette = b"".join(bytes(firmware_rgb(ink)) for ink in INKS)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)))
        f.write(chunk(b"PLTE", palette))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


# Letters 5 x 7, '#' set.
FONT = {
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
}


def title():
    width, height = 160, 200
    pens = [[BLUE] * width for _ in range(height)]
    # The night sky darkens upwards in bands, stars here and there.
    for y in range(height):
        for x in range(width):
            pens[y][x] = BLACK if y < 40 else BLUE if y < 120 else BRIGHT_BLUE
            if (x * 7 + y * 13) % 97 == 0 and y < 110:
                pens[y][x] = WHITE
    # The moon.
    for y in range(52, 76):
        for x in range(124, 148):
            if (x - 136) ** 2 * 4 + (y - 64) ** 2 * 4 <= 24 * 24:
                pens[y][x] = PASTEL_YELLOW
    # Hills, then a row of trees along them.
    for x in range(width):
        top = 160 - (x * 3 % 17) // 4 - (10 if 40 <= x < 110 else 0)
        for y in range(top, height):
            pens[y][x] = GREEN if y < 184 else BRIGHT_GREEN
    for base in range(4, width, 16):
        for y in range(130, 170):
            half = (y - 130) // 5
            for x in range(base + 6 - half, base + 7 + half):
                if 0 <= x < width:
                    pens[y][x] = GREEN if (x + y) % 5 else LIME
        for y in range(170, 178):
            for x in (base + 5, base + 6, base + 7):
                pens[y][x] = ORANGE
    # FOREST in letters three pixels a dot, shadowed in red.
    word = "FOREST"
    scale = 3
    left = (width - len(word) * 6 * scale) // 2
    for shade, dx, dy, pen in ((0, 2, 2, RED), (1, 0, 0, YELLOW)):
        for i, letter in enumerate(word):
            for row, line in enumerate(FONT[letter]):
                for column, dot in enumerate(line):
                    if dot != "#":
                        continue
                    for y in range(scale):
                        for x in range(scale):
                            px = left + (i * 6 + column) * scale + x + dx
                            py = 6 + row * scale + y + dy
                            pens[py][px] = pen
    # A frame of grey around the whole screen.
    for y in range(height):
        for x in range(width):
            if x < 2 or x >= width - 2 or y < 2 or y >= height - 2:
                pens[y][x] = GREY
    return pens


def hero():
    # '.' is pen 0, which the sprite's mask makes transparent.
    art = [
        "..OOOO..",
        ".OOOOOO.",
        ".OPPPPO.",
        ".PWPPWP.",
        ".PPPPPP.",
        "..PPPP..",
        ".RRRRRR.",
        "RRRYYRRR",
        "RRRRRRRR",
        "P.RRRR.P",
        "..RRRR..",
        "..BBBB..",
        "..B..B..",
        "..B..B..",
        ".GG..GG.",
        ".GG..GG.",
    ]
    key = {".": BLACK, "O": ORANGE, "P": PINK, "W": WHITE, "R": BRIGHT_RED, "Y": YELLOW,
           "B": BRIGHT_BLUE, "G": GREY}
    return [[key[c] for c in line] for line in art]


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(here, "title.png"), title())
    write_png(os.path.join(here, "hero.png"), hero())
