// Blocks decoded to pens and encoded back, mirrored and shifted: the copies of -M and -s, and the pens
// that -u and -U compare.
#include "sprite_copies.h"
#include "screen_mode.h"

#include <algorithm>

std::int32_t blockShapeBytes(const BlockShape& shape) {
    const std::int32_t bytes = shape.width * shape.height;
    return shape.transparentPen >= 0 ? 2 * bytes : bytes;
}

// Each branch reads the byte the way the mode packs it: the Plus sprite mode keeps one pen in the
// low four bits, and the other modes interleave the bits of several pixels.
void unpackScreenByte(std::int32_t mode, unsigned char byte, unsigned char* pens) {
    if (mode == plusSpriteMode) {
        pens[0] = static_cast<unsigned char>(byte & 15);
    } else if (mode == 0) {
        // Pixel 0 holds bits 7, 3, 5, 1 (its pen's bits 0 to 3), pixel 1 bits 6, 2, 4, 0.
        for (int k = 0; k < 2; ++k) {
            pens[k] = static_cast<unsigned char>((byte >> (7 - k) & 1) | (byte >> (3 - k) & 1) << 1 |
                                                 (byte >> (5 - k) & 1) << 2 | (byte >> (1 - k) & 1) << 3);
        }
    } else if (mode == 1) {
        // Pixel k holds bit 7 - k (its pen's bit 0) and bit 3 - k (bit 1).
        for (int k = 0; k < 4; ++k) {
            // With byte 0x81, pixel 0 takes bit 7 and gets pen 1, and pixel 3 takes bit 0 as its
            // high bit and gets pen 2.
            pens[k] = static_cast<unsigned char>((byte >> (7 - k) & 1) | (byte >> (3 - k) & 1) << 1);
        }
    } else {
        // Any mode other than the Plus sprite mode, 0 or 1 is read as eight one-bit pixels, with
        // bit 7 - k giving pixel k.
        for (int k = 0; k < 8; ++k) {
            pens[k] = static_cast<unsigned char>(byte >> (7 - k) & 1);
        }
    }
}

unsigned char packScreenByte(std::int32_t mode, const unsigned char* pens) {
    int byte = 0;
    if (mode == plusSpriteMode) {
        byte = pens[0] & 15;
    } else if (mode == 0) {
        for (int k = 0; k < 2; ++k) {
            const int pen = pens[k];
            // This is the inverse of the mode 0 unpacking. With pens {1, 8}, pen 1 sets bit 7 and
            // pen 8 sets bit 0, which gives 0x81.
            byte |= (pen & 1) << (7 - k) | (pen >> 1 & 1) << (3 - k) | (pen >> 2 & 1) << (5 - k) |
                    (pen >> 3 & 1) << (1 - k);
        }
    } else if (mode == 1) {
        for (int k = 0; k < 4; ++k) {
            byte |= (pens[k] & 1) << (7 - k) | (pens[k] >> 1 & 1) << (3 - k);
        }
    } else {
        for (int k = 0; k < 8; ++k) {
            byte |= (pens[k] & 1) << (7 - k);
        }
    }
    return static_cast<unsigned char>(byte);
}

// bytes must hold at least blockShapeBytes(shape) bytes, because every line reads width bytes, or
// width pairs when masked.
std::vector<unsigned char> decodeBlock(const BlockShape& shape, const unsigned char* bytes) {
    const std::int32_t perByte = pixelsPerByte(shape.mode);
    const std::int32_t lineWidth = shape.width * perByte;
    const bool masked = shape.transparentPen >= 0;
    std::vector<unsigned char> pens(static_cast<std::size_t>(lineWidth) *
                                    static_cast<std::size_t>(shape.height));
    for (std::int32_t m = 0; m < shape.height; ++m) {
        // Only odd lines are reversed, and only when -z is set. The output still holds every line
        // left to right, so callers never see the zig-zag.
        const bool reversed = shape.zigZag && m % 2 == 1;
        for (std::int32_t k = 0; k < shape.width; ++k) {
            // The k-th screen byte from the left is written at place k, or counted from the right.
            const std::int32_t at = reversed ? shape.width - 1 - k : k;
            unsigned char data[8];
            // The mask is zeroed so that an unmasked block never takes the transparent pen.
            unsigned char mask[8] = {};
            if (masked) {
                // A masked byte pair holds the mask byte first and then the data byte.
                const unsigned char* pair = bytes + (static_cast<std::size_t>(m) * shape.width + at) * 2;
                unpackScreenByte(shape.mode, pair[0], mask);
                unpackScreenByte(shape.mode, pair[1], data);
            } else {
                unpackScreenByte(shape.mode, bytes[static_cast<std::size_t>(m) * shape.width + at], data);
            }
            for (std::int32_t p = 0; p < perByte; ++p) {
                // A pixel with any mask bit set becomes transparentPen whatever its data bits
                // hold. With transparentPen 3, such a pixel reads as pen 3.
                pens[static_cast<std::size_t>(m) * lineWidth + k * perByte + p] =
                    mask[p] != 0 ? static_cast<unsigned char>(shape.transparentPen) : data[p];
            }
        }
    }
    return pens;
}

void encodeBlock(const BlockShape& shape, const std::vector<unsigned char>& pens,
                 std::vector<unsigned char>& bytes) {
    const std::int32_t perByte = pixelsPerByte(shape.mode);
    const std::int32_t lineWidth = shape.width * perByte;
    const bool masked = shape.transparentPen >= 0;
    const auto allOnes = static_cast<unsigned char>(pensOfMode(shape.mode) - 1);
    // The block is appended after whatever bytes already lie in the vector. line is taken only
    // after the resize, because resizing can move the buffer.
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(blockShapeBytes(shape)));
    unsigned char* line = bytes.data() + start;
    for (std::int32_t m = 0; m < shape.height; ++m) {
        const bool reversed = shape.zigZag && m % 2 == 1;
        for (std::int32_t k = 0; k < shape.width; ++k) {
            const unsigned char* group = &pens[static_cast<std::size_t>(m) * lineWidth + k * perByte];
            const std::int32_t at = reversed ? shape.width - 1 - k : k;
            if (!masked) {
                line[at] = packScreenByte(shape.mode, group);
                continue;
            }
            // The transparent pen's pixels are ones in the mask and pen 0 in the data.
            unsigned char mask[8] = {};
            unsigned char data[8] = {};
            for (std::int32_t p = 0; p < perByte; ++p) {
                const bool transparent = group[p] == shape.transparentPen;
                // allOnes is pensOfMode(mode) - 1, and packScreenByte keeps only the pen bits the
                // mode uses.
                mask[p] = transparent ? allOnes : 0;
                data[p] = transparent ? 0 : group[p];
            }
            line[2 * at] = packScreenByte(shape.mode, mask);
            line[2 * at + 1] = packScreenByte(shape.mode, data);
        }
        // Zig-zag reverses bytes only within a line, so line moves one written line forward each
        // time, by 2 * width bytes when masked.
        line += masked ? 2 * shape.width : shape.width;
    }
}

std::vector<unsigned char> mirrorPens(const std::vector<unsigned char>& pens, std::int32_t lineWidth) {
    std::vector<unsigned char> mirrored(pens.size());
    // If pens.size() is not a multiple of lineWidth, the leftover pens at the end stay 0.
    for (std::size_t line = 0; line + static_cast<std::size_t>(lineWidth) <= pens.size(); line += lineWidth) {
        for (std::int32_t x = 0; x < lineWidth; ++x) {
            mirrored[line + x] = pens[line + lineWidth - 1 - x];
        }
    }
    return mirrored;
}

std::vector<unsigned char> flipPensVertically(const std::vector<unsigned char>& pens,
                                              std::int32_t lineWidth) {
    std::vector<unsigned char> flipped(pens.size());
    // A lineWidth of 0 gives no lines instead of dividing by zero. As in mirrorPens, leftover pens
    // past the last full line stay 0.
    const std::size_t lines = lineWidth == 0 ? 0 : pens.size() / static_cast<std::size_t>(lineWidth);
    for (std::size_t m = 0; m < lines; ++m) {
        std::copy_n(pens.begin() + static_cast<std::ptrdiff_t>(m * lineWidth), lineWidth,
                    flipped.begin() + static_cast<std::ptrdiff_t>((lines - 1 - m) * lineWidth));
    }
    return flipped;
}

std::vector<unsigned char> shiftPens(const std::vector<unsigned char>& pens, std::int32_t lineWidth,
                                     std::int32_t shift, std::int32_t widen, unsigned char fill) {
    const std::int32_t wide = lineWidth + widen;
    const std::size_t lines = lineWidth == 0 ? 0 : pens.size() / static_cast<std::size_t>(lineWidth);
    std::vector<unsigned char> shifted(lines * static_cast<std::size_t>(wide), fill);
    for (std::size_t m = 0; m < lines; ++m) {
        // A pixel whose new place would fall past the widened line is dropped. With lineWidth 4,
        // shift 3 and widen 2, wide is 6: pixels 0 to 2 land at 3 to 5, pixel 3 is lost, and
        // places 0 to 2 keep fill.
        for (std::int32_t x = 0; x < lineWidth && x + shift < wide; ++x) {
            // With lineWidth 4, shift 1 and widen 2, every pixel moves one place right into a line
            // of 6, and places 0 and 5 hold fill.
            shifted[m * wide + x + shift] = pens[m * lineWidth + x];
        }
    }
    return shifted;
}
