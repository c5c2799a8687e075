#!/usr/bin/env python3
# Makes the golden cases of gfxcut's picture sources: small pictures written by Python's PIL and by
# ImageMagick in each form gfxcut reads, and the bytes each case must give. The expected bytes come from
# gfxcut's plain 8-bit BMP reader, run on a PIL-written 8-bit BMP that holds the expected pens as its
# indices. Run from tests/converter with the path of a built gfxcut; needs python3-pil and imagemagick.
import os
import struct
import subprocess
import sys
import tempfile

from PIL import Image

GFXCUT = os.path.abspath(sys.argv[1])
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'golden')
WORK = tempfile.mkdtemp()

W, H = 16, 4
# Palette indices 0..3; indices 1 and 2 hold the same colour, so only the samples tell them apart.
INDICES = [[(x // 2 + y) % 4 for x in range(W)] for y in range(H)]
BLACK, RED, BLUE, GREY = (0, 0, 0), (255, 0, 0), (0, 0, 255), (128, 128, 128)
PALETTE = [BLACK, RED, RED, BLUE]
# The same picture's pens under -p 0,6,6,2 (black, red, red, blue): red goes to the lower of its pens.
PENS_RED_TIE = [[{0: 0, 1: 1, 2: 1, 3: 3}[i] for i in row] for row in INDICES]
# ... and under -p 0,6,2 (black, red, blue).
PENS_THREE = [[{0: 0, 1: 1, 2: 1, 3: 2}[i] for i in row] for row in INDICES]


def path(name):
    return os.path.join(WORK, name)


def flat(rows):
    return [value for row in rows for value in row]


def palette_image(rows, palette):
    image = Image.new('P', (len(rows[0]), len(rows)))
    image.putdata(flat(rows))
    image.putpalette([c for colour in palette for c in colour])
    return image


def rgb_image(rows, palette, mode='RGB'):
    image = palette_image(rows, palette).convert('RGB')
    return image.convert(mode) if mode != 'RGB' else image


def convert(*arguments):
    subprocess.run(['convert', *arguments], check=True)


def write_case(name, source, extension, args, out_pens=None, mode=0, stdout=None, before=None):
    """A golden case: its source file, arguments, whole-picture script and what it must give."""
    with open(source, 'rb') as f:
        data = f.read()
    for old in os.listdir(GOLDEN):
        if old.startswith(name + '.'):
            os.remove(os.path.join(GOLDEN, old))
    with open(os.path.join(GOLDEN, name + '.' + extension), 'wb') as f:
        f.write(data)
    with open(os.path.join(GOLDEN, name + '.args'), 'w') as f:
        f.write(args + '\n')
    if out_pens is not None:
        # The whole picture, one block, cut by a script in the units of -x 1 -y 1.
        width = len(out_pens[0]) // (2, 4, 8)[mode]
        with open(os.path.join(GOLDEN, name + '.cut'), 'w') as f:
            f.write('0 0 %d %d 1 1\n' % (width, len(out_pens)))
        twin = path(name + '-twin.bmp')
        palette_image(out_pens, [(i, i, i) for i in range(256)]).save(twin)
        target = path(name + '.bin')
        with open(os.path.join(GOLDEN, name + '.cut'), 'rb') as script:
            subprocess.run([GFXCUT, '-m', str(mode), '-x', '1', '-y', '1', twin, target], stdin=script,
                           check=True)
        with open(target, 'rb') as f, open(os.path.join(GOLDEN, name + '.out'), 'wb') as out:
            out.write(f.read())
    if stdout is not None:
        with open(os.path.join(GOLDEN, name + '.stdout'), 'w') as f:
            f.write(stdout + '\n')
        with open(os.path.join(GOLDEN, name + '.status'), 'w') as f:
            f.write('1\n')
    if before is not None:
        with open(os.path.join(GOLDEN, name + '.before'), 'wb') as f:
            f.write(before)


def patched(source, name, changes):
    """A copy of source with bytes changed: {offset: bytes}."""
    data = bytearray(open(source, 'rb').read())
    for offset, value in changes.items():
        data[offset:offset + len(value)] = value
    with open(path(name), 'wb') as f:
        f.write(bytes(data))
    return path(name)


WHOLE = '-m 0 -x 1 -y 1 {source} {target}'
KEEP = b'kept as it was\n'

# Palette PNGs by PIL, 8, 4 and 2 bits: indices come through as they are stored, duplicates included.
# Filled up to 256 entries, so PIL writes 8 bits a pixel (and ImageMagick keeps 8 bits from it).
FULL_PALETTE = PALETTE + [GREY] * 252
palette_image(INDICES, FULL_PALETTE).save(path('p8.png'))
write_case('png_palette_duplicate', path('p8.png'), 'png', WHOLE, INDICES)
palette_image(INDICES, PALETTE).save(path('p4.png'), bits=4)
write_case('png_palette_4bit', path('p4.png'), 'png', WHOLE, INDICES)
palette_image(INDICES, PALETTE).save(path('p2.png'), bits=2)
write_case('png_palette_2bit', path('p2.png'), 'png', WHOLE, INDICES)
ONE_BIT = [[(x + y) % 3 % 2 for x in range(W)] for y in range(H)]
palette_image(ONE_BIT, [RED, RED]).save(path('p1.png'), bits=1)
write_case('png_palette_1bit_duplicate', path('p1.png'), 'png', '-m 2 -x 1 -y 1 {source} {target}', ONE_BIT,
           mode=2)

# ImageMagick's interlaced palette PNG (it merges the duplicate colour, so pens by colour).
convert(path('p8.png'), '-interlace', 'PNG', 'png8:' + path('interlaced.png'))
write_case('png_interlaced_pens', path('interlaced.png'), 'png', '-p 0,6,2 ' + WHOLE, PENS_THREE)

# Pictures without a palette, by colour: ties go to the lower pen, alpha is ignored.
convert(path('p8.png'), '-type', 'TrueColor', 'png24:' + path('rgb.png'))
write_case('png_rgb_pens', path('rgb.png'), 'png', '-p 0,6,6,2 ' + WHOLE, PENS_RED_TIE)
rgba = rgb_image(INDICES, PALETTE, 'RGBA')
alpha = Image.new('L', (W, H))
alpha.putdata([16 * x for x in range(W)] * H)  # transparent in the first column
rgba.putalpha(alpha)
rgba.save(path('rgba.png'))
write_case('png_rgba_pens', path('rgba.png'), 'png', '-p 0,6,6,2 ' + WHOLE, PENS_RED_TIE)
GREYS = [[(0, 127, 128, 255)[(x + y) % 4] for x in range(W)] for y in range(H)]
grey = Image.new('L', (W, H))
grey.putdata(flat(GREYS))
grey.save(path('grey.png'))
write_case('png_grey_pens', path('grey.png'), 'png', '-p 0,13,26 ' + WHOLE,
           [[{0: 0, 127: 1, 128: 1, 255: 2}[v] for v in row] for row in GREYS])

# BMPs without a palette, by ImageMagick: 24 bits, 32 bits with masks, 16 bits (5-6-5).
convert(path('p8.png'), '-type', 'TrueColor', 'BMP3:' + path('rgb24.bmp'))
write_case('bmp24_pens', path('rgb24.bmp'), 'bmp', '-p 0,6,6,2 ' + WHOLE, PENS_RED_TIE)
convert(path('p8.png'), '-type', 'TrueColorAlpha', '-define', 'bmp:format=bmp4', path('rgb32.bmp'))
write_case('bmp32_pens', path('rgb32.bmp'), 'bmp', '-p 0,6,6,2 ' + WHOLE, PENS_RED_TIE)
convert(path('p8.png'), '-type', 'TrueColor', '-define', 'bmp:subtype=RGB565', path('rgb16.bmp'))
write_case('bmp16_pens', path('rgb16.bmp'), 'bmp', '-p 0,6,6,2 ' + WHOLE, PENS_RED_TIE)

# Indexed BMPs by ImageMagick: RLE8 (its default for palettes), 4 bits; PIL's 1 bit.
convert(path('p8.png'), 'BMP3:' + path('rle8.bmp'))
write_case('bmp_rle8_pens', path('rle8.bmp'), 'bmp', '-p 0,6,2 ' + WHOLE, PENS_THREE)
convert(path('p8.png'), '-colors', '16', '-depth', '4', 'BMP3:' + path('four.bmp'))
write_case('bmp4_pens', path('four.bmp'), 'bmp', '-p 0,6,2 ' + WHOLE, PENS_THREE)
one = Image.new('1', (W, H))
one.putdata([255 * v for v in flat(ONE_BIT)])
one.save(path('one.bmp'))
write_case('bmp1_indexed', path('one.bmp'), 'bmp', '-m 2 -x 1 -y 1 {source} {target}', ONE_BIT, mode=2)

# Refusals: one line naming the file, exit status 1, the target as it was.
write_case('png_rgb_no_palette', path('rgb.png'), 'png', WHOLE,
           stdout='source source.png has 24 bits per pixel and no palette: give the pens\' colours with -p!',
           before=KEEP)
write_case('bmp24_no_palette', path('rgb24.bmp'), 'bmp', WHOLE,
           stdout='source source.bmp has 24 bits per pixel and no palette: give the pens\' colours with -p!',
           before=KEEP)
with open(path('text.bmp'), 'w') as f:
    f.write('P3 16 4 255 this is no picture\n')
write_case('not_bmp_nor_png', path('text.bmp'), 'bmp', WHOLE,
           stdout='source source.bmp is not a picture: neither a BMP nor a PNG file!', before=KEEP)
palette_image([[x % 4 for x in range(514)]] * 2, PALETTE).save(path('wide.png'))
write_case('png_too_wide', path('wide.png'), 'png', WHOLE,
           stdout='source source.png is too wide for mode 0: 514 pixels pack into 257 bytes a row, at most 256!',
           before=KEEP)
palette_image([[1, 2]] * 1025, PALETTE).save(path('tall.png'))
write_case('png_too_tall', path('tall.png'), 'png', WHOLE,
           stdout='source source.png is too tall: 1025 rows, at most 1024!', before=KEEP)
# The chunk after the header chunk claims 2 GB.
write_case('png_chunk_past_end', patched(path('p8.png'), 'long.png', {33: b'\x7f\xff\xff\xf0'}), 'png', WHOLE,
           stdout='source source.png is not a usable picture: PNG chunk at byte 33 declares 2147483632 bytes,'
           ' past the end of the file (%d bytes)!' % os.path.getsize(path('p8.png')), before=KEEP)
palette_image(INDICES, PALETTE).save(path('p8.bmp'))
write_case('bmp_depth_2', patched(path('p8.bmp'), 'two.bmp', {28: struct.pack('<H', 2)}), 'bmp', WHOLE,
           stdout='source source.bmp is not a usable picture: BMP depth of 2 bits per pixel is not one we read!',
           before=KEEP)
write_case('bmp_jpeg_compression', patched(path('p8.bmp'), 'jpeg.bmp', {30: struct.pack('<I', 4)}), 'bmp',
           WHOLE, stdout='source source.bmp is not a usable picture: BMP compression 4 (embedded JPEG or PNG) is'
           ' not supported!', before=KEEP)
write_case('pen_list_too_long', path('p8.png'), 'png', '-m 1 -p 0,6,2,24,26 {source} {target}',
           stdout='pen list 0,6,2,24,26 names 5 pens, mode 1 has 4!', before=KEEP)
print('golden cases written to', GOLDEN)
