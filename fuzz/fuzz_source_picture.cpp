// Fuzz target: gfxcut's source picture reader and row packer, in every mode, from a memory file.
#include "converter.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the mode (3 stands for any mode that packs nothing); the rest is the file.
    const std::int32_t mode = data[0] % 4;
    ++data;
    --size;
    std::memset(converter.packedPicture, 0, sizeof converter.packedPicture);
    std::memset(converter.outputBuffer, 0, sizeof converter.outputBuffer);
    buildPackTable(converter, mode);

    std::FILE* source = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (source == nullptr) {
        // fmemopen refuses an empty buffer; an empty source is the same as /dev/null.
        source = std::fopen("/dev/null", "rb");
    }
    const std::string failure = readSourcePicture(converter, mode, source, "fuzz.dib");
    std::fclose(source);

    if (failure.empty() && size >= 26) {
        // Accepted: the picture fits the packed picture; its untouched parts are zero.
        const std::int32_t width = data[18] | data[19] << 8;
        std::int32_t rows = data[22] | data[23] << 8;
        const std::int32_t offset = data[10] | data[11] << 8;
        if (offset >= 26 && (data[25] & 0x80) != 0) {
            rows = -static_cast<std::int32_t>(
                static_cast<std::uint32_t>(data[22] | data[23] << 8 | data[24] << 16 | data[25] << 24));
        }
        if (rows > packedPictureRows || packedRowLength(mode, width) > packedRowBytes) {
            std::abort();
        }
        checkUntouchedTail(mode, width, rows);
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
