// Screen bytes back to pens, and the mask/data pair of a byte for masked output.
#include "converter.h"

namespace {

std::int32_t groupSize(std::int32_t mode) {
    return mode == 0 ? 2 : mode == 1 ? 4 : 8;
}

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
    const std::int32_t size = groupSize(mode);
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
