// Fuzz target: gfxcut's source picture reader (the plain 8-bit BMP, every other BMP form, PNG) and row
// packer, in every mode, with and without pens by colour, from a memory file.
#include "converter_settings.h"
#include "converter_state.h"
#include "packing.h"
#include "source_picture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

Converter converter; // a quarter of a megabyte: not on the stack

// Every byte past the packed row length of a row, and every row past the picture, must stay zero.
void checkUntouchedTail(std::int32_t mode, std::int32_t width, std::int32_t rows) {
    const std::int32_t length = packedRowLength(mode, width);
    for (std::int32_t row = 0; row < packedPictureRows; ++row) {
        const std::int32_t from = row < rows ? length : 0;
        for (std::int32_t byte = from; byte < packedRowBytes; ++byte) {
            if (converter.packedPicture[row][byte] != 0) {
                std::abort();
            }
        }
    }
}

// With three pens in mode 0 or 1, no packed pixel may hold pen 3 or above.
void checkPensBelow(std::int32_t mode, std::int32_t penLimit, std::int32_t width, std::int32_t rows) {
    unsigned char unpacked[256]; // the table is a permutation: each byte back to its pixels' index
    for (int index = 0; index < 256; ++index) {
        unpacked[converter.packTable[index]] = static_cast<unsigned char>(index);
    }
    const std::int32_t length = packedRowLength(mode, width);
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t byte = 0; byte < length; ++byte) {
            const int index = unpacked[converter.packedPicture[row][byte]];
            const int bits = mode == 0 ? 4 : 2;
            for (int shift = 0; shift < 8; shift += bits) {
                if (((index >> shift) & ((1 << bits) - 1)) >= penLimit) {
                    std::abort();
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte: bits 0-1 pick the mode (3 stands for any mode that packs nothing), bit 2 gives pens
    // by colour (-p), bit 3 a transparent pen (-t); the rest is the file.
    ConverterSettings settings;
    settings.mode = data[0] % 4;
    settings.sourcePath = "fuzz.dib";
    const bool pens = (data[0] & 4) != 0;
    if (pens) {
        settings.penCount = settings.mode == 2 ? 2 : 3;
        const std::int32_t colours[3] = {0, 13, 24};
        std::memcpy(settings.penColours, colours, sizeof colours);
        settings.transparentPen = (data[0] & 8) != 0 ? settings.penCount - 1 : -1;
    }
    const std::int32_t mode = settings.mode;
    ++data;
    --size;
    std::memset(converter.packedPicture, 0, sizeof converter.packedPicture);
    std::memset(converter.outputBuffer, 0, sizeof converter.outputBuffer);
    converter.pictureWidth = -1;
    converter.pictureHeight = -1;
    buildPackTable(converter, mode);

    std::FILE* source = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (source == nullptr) {
        // fmemopen refuses an empty buffer; an empty source is the same as /dev/null.
        source = std::fopen("/dev/null", "rb");
    }
    const std::string failure = readSourcePicture(converter, settings, source);
    std::fclose(source);

    if (failure.empty()) {
        // Accepted: the picture fits the packed picture; its untouched parts are zero.
        const std::int32_t width = converter.pictureWidth;
        const std::int32_t rows = converter.pictureHeight;
        if (width < 0 || rows < 0 || rows > packedPictureRows ||
            packedRowLength(mode, width) > packedRowBytes) {
            std::abort();
        }
        checkUntouchedTail(mode, width, rows);
        if (pens && mode < 2) {
            checkPensBelow(mode, settings.penCount, width, rows);
        }
    } else if (failure.find("fuzz.dib") == std::string::npos && failure != "cannot open source") {
        std::abort(); // every refusal names the source
    }

    // packRow on its own, also with counts that are no multiple of the group: nothing past its length.
    const std::int32_t count = static_cast<std::int32_t>(size < 2048 ? size : 2048);
    unsigned char destination[2048 / 2 + 1];
    std::memset(destination, 0xEE, sizeof destination);
    packRow(converter, mode, data, count, destination);
    if (destination[packedRowLength(mode, count)] != 0xEE) {
        std::abort(); // wrote past the packed row length
    }
    return 0;
}
