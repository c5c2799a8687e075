#!/usr/bin/env python3
# Makes the tile sheet pictures of the loader tests: three small pictures, each stored in every BMP and PNG
# form we read, next to a PPM file with the pixels every form must load to. BMP forms that ImageMagick does
# not write (top-down, 32-bit without masks, RLE4, masks after a plain header) are written here by hand.
# Run from this folder; needs ImageMagick's convert.
import struct
import subprocess

WIDTH, HEIGHT = 13, 7  # odd sizes, so every depth pads its rows

COLOURS = {
    'k': (0, 0, 0), 'r': (255, 0, 0), 'g': (0, 255, 0), 'b': (0, 0, 255),
    'y': (255, 255, 0), 'c': (0, 255, 255), 'm': (255, 0, 255), 'w': (255, 255, 255),
    # two-colour and grey pictures
    'D': (0, 0, 128), 'Y': (255, 224, 64),
    '0': (0, 0, 0), '1': (85, 85, 85), '2': (170, 170, 170), '3': (255, 255, 255),
}

# No picture is symmetric, so a flipped or shifted row shows.
PICTURES = {
    'two': ['DDDDDDDDDDDDY',
            'DYYYDDDDDDDDD',
            'DYDDDDDYYDDDD',
            'DYYDDDDYYDDDD',
            'DYDDDDDDDDDYD',
            'DDDDDDDDDDDYY',
            'YDDDDDDDDDDDY'],
    'colours': ['krgbycmwkrgbw',
                'rrrrrrrrrrrrk',
                'gggkkkbbbkkkg',
                'bycmwkrgbycmw',
                'wwwwwwwwwwwwy',
                'kkkkkkkkkkkkc',
                'mcykwbgrkmcym'],
    'grey': ['0123012301230',
             '3333333333330',
             '0000000000003',
             '1111122222333',
             '2222222222221',
             '3210321032103',
             '0000000000001'],
}


def pixels(name):
    return [[COLOURS[letter] for letter in row] for row in PICTURES[name]]


def write_ppm(name):
    with open(name + '.ppm', 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (WIDTH, HEIGHT))
        for row in pixels(name):
            for r, g, b in row:
                f.write(bytes((r, g, b)))


def palette_of(name):
    seen = []
    for row in pixels(name):
        for colour in row:
            if colour not in seen:
                seen.append(colour)
    return seen


def pack_row(values, bits):
    """Packs one row of values (palette indices or pixel words) at bits each, padded to 4 bytes."""
    data = bytearray()
    if bits < 8:
        per_byte = 8 // bits
        for i in range(0, len(values), per_byte):
            byte = 0
            for j, value in enumerate(values[i:i + per_byte]):
                byte |= value << (8 - bits * (j + 1))
            data.append(byte)
    else:
        for value in values:
            data += value.to_bytes(bits // 8, 'little')
    return data + bytes(-len(data) % 4)


def write_bmp(path, bits, rows, palette=(), compression=0, masks=None, top_down=False, data=None):
    """A BMP with a plain 40-byte info header; masks, when given, follow the header."""
    if data is None:
        ordered = rows if top_down else list(reversed(rows))
        data = b''.join(pack_row(row, bits) for row in ordered)
    extra = b''.join(struct.pack('<I', mask) for mask in masks) if masks else b''
    table = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(extra) + len(table)
    height = -HEIGHT if top_down else HEIGHT
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, WIDTH, height, 1, bits, compression, len(data), 2835, 2835,
                       len(palette), 0)
    with open(path, 'wb') as f:
        f.write(header + info + extra + table + data)


def rle4(indices):
    """RLE4 of rows of palette indices, bottom row first: runs, an absolute block, a skip and the ends."""
    data = bytearray()
    for y, row in enumerate(reversed(indices)):
        x = 0
        if y == 1:
            data += bytes((0, 3, 0x00, 0x00))  # an absolute block of three pixels is padded to a word
            data[-4:] = bytes((0, 3, (row[0] << 4) | row[1], row[2] << 4))
            x = 3
        while x < WIDTH:
            run = 1
            while x + run < WIDTH and row[x + run] == row[x]:
                run += 1
            data += bytes((run, (row[x] << 4) | row[x]))
            x += run
        data += bytes((0, 0))
    return bytes(data + bytes((0, 1)))


def convert(source, target, *options):
    subprocess.run(['convert', source, *options, target], check=True)


def make_group(name, forms):
    write_ppm(name)
    for target, options in forms:
        convert(name + '.ppm', target, *options)


def main():
    make_group('two', [
        ('BMP3:two-1bit.bmp', ['-type', 'Palette', '-colors', '2']),
        ('BMP2:two-1bit-core.bmp', ['-type', 'Palette', '-colors', '2']),
        ('BMP:two-1bit-v5.bmp', ['-type', 'Palette', '-colors', '2']),
        ('PNG:two-palette.png', ['-type', 'Palette']),
    ])
    make_group('colours', [
        ('BMP3:colours-4bit.bmp', ['-type', 'Palette']),
        ('BMP2:colours-4bit-core.bmp', ['-type', 'Palette']),
        ('BMP3:colours-rle8.bmp', ['-type', 'Palette', '-compress', 'RLE']),
        ('BMP:colours-555.bmp', ['-define', 'bmp:subtype=RGB555']),
        ('BMP:colours-565.bmp', ['-define', 'bmp:subtype=RGB565']),
        ('BMP3:colours-24bit.bmp', ['-type', 'TrueColor']),
        ('BMP2:colours-24bit-core.bmp', ['-type', 'TrueColor']),
        ('BMP:colours-24bit-v4.bmp', ['-type', 'TrueColor', '-define', 'bmp:format=bmp4']),
        ('BMP:colours-24bit-v5.bmp', ['-type', 'TrueColor']),
        ('BMP:colours-32bit-alpha.bmp', ['-type', 'TrueColorAlpha']),
        ('png8:colours-palette.png', []),
        ('png24:colours-rgb.png', []),
        ('png32:colours-rgba.png', []),
        ('png48:colours-rgb16.png', []),
        ('png64:colours-rgba16.png', []),
    ])
    make_group('grey', [
        ('BMP3:grey-4bit.bmp', ['-type', 'Palette']),
        ('PNG:grey-2.png', ['-type', 'Grayscale']),
        ('PNG:grey-8.png', ['-define', 'png:bit-depth=8', '-define', 'png:color-type=0']),
        ('PNG:grey-16.png', ['-define', 'png:bit-depth=16', '-define', 'png:color-type=0']),
        ('PNG:grey-alpha.png', ['-define', 'png:bit-depth=8', '-define', 'png:color-type=4']),
    ])

    # Hand-made forms of the colour picture.
    rows = pixels('colours')
    palette = palette_of('colours')
    indices = [[palette.index(colour) for colour in row] for row in rows]
    write_bmp('colours-8bit-topdown.bmp', 8, indices, palette, top_down=True)
    write_bmp('colours-4bit-topdown.bmp', 4, indices, palette, top_down=True)
    write_bmp('colours-rle4.bmp', 4, None, palette, compression=2, data=rle4(indices))
    words24 = [[(r << 16) | (g << 8) | b for r, g, b in row] for row in rows]
    write_bmp('colours-24bit-topdown.bmp', 24, words24, top_down=True)
    # 32 bits without masks: the top byte is not alpha and must be ignored.
    write_bmp('colours-32bit-rgb.bmp', 32, [[0xA5000000 | word for word in row] for row in words24])
    # 16 bits without masks are 5-5-5; the masks after a plain header are 5-6-5.
    words555 = [[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) for r, g, b in row] for row in rows]
    write_bmp('colours-16bit-rgb.bmp', 16, words555)
    words565 = [[((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3) for r, g, b in row] for row in rows]
    write_bmp('colours-565-info.bmp', 16, words565, compression=3, masks=(0xF800, 0x07E0, 0x001F))

    # An 8-bit grey picture, bottom-up, with a palette of only the four colours it uses.
    grey = palette_of('grey')
    write_bmp('grey-8bit.bmp', 8, [[grey.index(colour) for colour in row] for row in pixels('grey')], grey)


if __name__ == '__main__':
    main()
