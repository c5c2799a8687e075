// The screen byte layouts of modes 0, 1 and 2: pens packed into bytes and back, and the mask/data pair of a
// byte for masked output.
#include "packing.h"
#include "screen_mode.h"

#include <cstring>

namespace {

// For bits 7 down to 0 of a table entry: the bit of the index that goes there.
// Mode 0 index: p0 in bits 7-4, p1 in bits 3-0. Mode 1 index: p0 in bits 7-6 ... p3 in bits 1-0.
constexpr int mode0SourceBits[8] = {4, 0, 6, 2, 5, 1, 7, 3};
constexpr int mode1SourceBits[8] = {6, 4, 2, 0, 7, 5, 3, 1};

// The table index of a group, as packRow forms it: the first pen in the high bits.
int groupIndex(std::int32_t mode, const unsigned char* pens) {
    if (mode == 0) {
        return (pens[0] & 15) << 4 | (pens[1] & 15);
    }
    return (pens[0] & 3) << 6 | (pens[1] & 3) << 4 | (pens[2] & 3) << 2 | (pens[3] & 3);
}

} // namespace

unsigned char packGroup(const Converter& converter, std::int32_t mode, const unsigned char* pens) {
    if (mode == 0 || mode == 1) {
        return converter.packTable[groupIndex(mode, pens)];
    }
    int packed = 0;
    for (int k = 0; k < 8; ++k) {
        packed |= (pens[k] & 1) << (7 - k);
    }
    return static_cast<unsigned char>(packed);
}

void unpackByte(const Converter& converter, std::int32_t mode, unsigned char byte, unsigned char* pens) {
    if (mode == 2) {
        for (int k = 0; k < 8; ++k) {
            pens[k] = static_cast<unsigned char>(byte >> (7 - k) & 1);
        }
        return;
    }
    // The table is one-to-one: find the index that packs into byte.
    int index = 0;
    while (index < 255 && converter.packTable[index] != byte) {
        ++index;
    }
    if (mode == 0) {
        pens[0] = static_cast<unsigned char>(index >> 4);
        pens[1] = static_cast<unsigned char>(index & 15);
    } else {
        for (int k = 0; k < 4; ++k) {
            pens[k] = static_cast<unsigned char>(index >> (6 - 2 * k) & 3);
        }
    }
}

void buildMaskTables(Converter& converter, std::int32_t mode, std::int32_t transparentPen) {
    const std::int32_t size = pixelsPerByte(mode);
    const auto allOnes = static_cast<unsigned char>(pensOfMode(mode) - 1);
    for (int byte = 0; byte < 256; ++byte) {
        unsigned char pens[8];
        unsigned char mask[8] = {};
        unsigned char data[8] = {};
        unpackByte(converter, mode, static_cast<unsigned char>(byte), pens);
        for (std::int32_t k = 0; k < size; ++k) {
            bool transparent = pens[k] == transparentPen;
            mask[k] = transparent ? allOnes : 0;
            data[k] = transparent ? 0 : pens[k];
        }
        converter.maskBytes[byte] = packGroup(converter, mode, mask);
        converter.dataBytes[byte] = packGroup(converter, mode, data);
    }
}

std::int32_t packedRowLength(std::int32_t mode, std::int32_t width) {
    std::int32_t groupSize = pixelsPerByte(mode);
    return groupSize == 0 ? 0 : (width + groupSize - 1) / groupSize;
}

void buildPackTable(Converter& converter, std::int32_t mode) {
    if (mode != 0 && mode != 1) {
        return;
    }
    const int* sourceBits = mode == 0 ? mode0SourceBits : mode1SourceBits;
    for (int index = 0; index < 256; ++index) {
        int entry = 0;
        for (int k = 0; k < 8; ++k) {
            entry |= ((index >> sourceBits[k]) & 1) << (7 - k);
        }
        converter.packTable[index] = static_cast<unsigned char>(entry);
    }
}

void packRow(const Converter& converter, std::int32_t mode, const unsigned char* pixels, std::int32_t count,
             unsigned char* destination) {
    std::int32_t groupSize = pixelsPerByte(mode);
    if (groupSize == 0) {
        return;
    }
    // Whole groups straight from the row: one lookup (or one multiply in mode 2) a byte, no per-pixel loop.
    const std::int32_t wholeGroups = count > 0 ? count / groupSize : 0;
    const unsigned char* table = converter.packTable;
    if (mode == 0) {
        for (std::int32_t i = 0; i < wholeGroups; ++i) {
            const unsigned char* p = pixels + 2 * i;
            destination[i] = table[(p[0] & 15) << 4 | (p[1] & 15)];
        }
    } else if (mode == 1) {
        for (std::int32_t i = 0; i < wholeGroups; ++i) {
            const unsigned char* p = pixels + 4 * i;
            destination[i] = table[(p[0] & 3) << 6 | (p[1] & 3) << 4 | (p[2] & 3) << 2 | (p[3] & 3)];
        }
    } else {
        for (std::int32_t i = 0; i < wholeGroups; ++i) {
            // The low bit of each of the 8 pixels, at bits 0, 8, ..., 56 (the first pixel lowest); the
            // multiply moves pixel k's bit to bit 63 - k, every partial product on a bit of its own.
            std::uint64_t bits;
            std::memcpy(&bits, pixels + 8 * i, 8);
            bits &= 0x0101010101010101u;
            destination[i] = static_cast<unsigned char>((bits * 0x8040201008040201u) >> 56);
        }
    }
    pixels += wholeGroups * groupSize;
    count -= wholeGroups * groupSize;
    destination += wholeGroups;
    // The incomplete last group, if any, padded with zero pixels.
    for (std::int32_t first = 0; first < count; first += groupSize) {
        int p[8] = {}; // pixels past the end of the row pack as 0
        for (std::int32_t k = 0; k < groupSize && first + k < count; ++k) {
            p[k] = pixels[first + k];
        }
        int packed = 0;
        if (mode == 0) {
            packed = converter.packTable[(p[0] & 15) << 4 | (p[1] & 15)];
        } else if (mode == 1) {
            packed = converter.packTable[(p[0] & 3) << 6 | (p[1] & 3) << 4 | (p[2] & 3) << 2 | (p[3] & 3)];
        } else {
            for (int k = 0; k < 8; ++k) {
                packed |= (p[k] & 1) << (7 - k);
            }
        }
        *destination++ = static_cast<unsigned char>(packed);
    }
}
