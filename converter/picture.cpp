// Reading the 8-bit source picture and packing its rows into screen bytes of modes 0, 1 and 2.
#include "converter.h"

#include <cstring>

namespace {

// Pixels packed into one byte, or 0 for a mode that packs nothing.
std::int32_t pixelsPerByte(std::int32_t mode) {
    switch (mode) {
    case 0:
        return 2;
    case 1:
        return 4;
    case 2:
        return 8;
    default:
        return 0;
    }
}

// For bits 7 down to 0 of a table entry: the bit of the index that goes there.
// Mode 0 index: p0 in bits 7-4, p1 in bits 3-0. Mode 1 index: p0 in bits 7-6 ... p3 in bits 1-0.
constexpr int mode0SourceBits[8] = {4, 0, 6, 2, 5, 1, 7, 3};
constexpr int mode1SourceBits[8] = {6, 4, 2, 0, 7, 5, 3, 1};

} // namespace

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

std::string readSourcePicture(Converter& converter, std::int32_t mode, std::FILE* source,
                              const char* sourceName) {
    unsigned char* buffer = converter.outputBuffer;

    // The file header: only the low half of the pixel data offset is used.
    std::size_t got = std::fread(buffer, 1, 14, source);
    if (std::ferror(source) != 0) {
        return "cannot open source"; // a folder opens but cannot be read
    }
    if (got < 14) {
        return formatReason("source %s is not a usable picture: %d bytes are too short for its headers",
                            sourceName, static_cast<int>(got));
    }
    std::int32_t pixelOffset = buffer[10] | buffer[11] << 8;
    if (pixelOffset < 24) {
        return formatReason("source %s is not a usable picture: pixel data offset %d is below 24", sourceName,
                            pixelOffset);
    }

    // The info header and the palette, over the file header; file byte n is now buffer byte n - 14.
    std::size_t headerRest = static_cast<std::size_t>(pixelOffset - 14);
    got = std::fread(buffer, 1, headerRest, source);
    if (got < headerRest) {
        return formatReason(
            "source %s is not a usable picture: it ends at byte %d, before its pixel data at byte %d",
            sourceName, static_cast<int>(14 + got), pixelOffset);
    }
    std::int32_t width = buffer[4] | buffer[5] << 8;
    std::int32_t height = buffer[8] | buffer[9] << 8;
    // A negative height, read from all 32 bits, marks rows stored top row first.
    bool topDown = false;
    if (pixelOffset >= 26) {
        auto fullHeight = static_cast<std::int32_t>(static_cast<std::uint32_t>(height) |
                                                    static_cast<std::uint32_t>(buffer[10]) << 16 |
                                                    static_cast<std::uint32_t>(buffer[11]) << 24);
        if (fullHeight < 0) {
            topDown = true;
            long long rows = -static_cast<long long>(fullHeight);
            if (rows > packedPictureRows) {
                return formatReason("source %s is too tall: %lld rows, at most %d", sourceName, rows,
                                    packedPictureRows);
            }
            height = static_cast<std::int32_t>(rows);
        }
    }
    if (height > packedPictureRows) {
        return formatReason("source %s is too tall: %d rows, at most %d", sourceName, height,
                            packedPictureRows);
    }
    std::int32_t rowLength = packedRowLength(mode, width);
    if (rowLength > packedRowBytes) {
        return formatReason(
            "source %s is too wide for mode %d: %d pixels pack into %d bytes a row, at most %d", sourceName,
            mode, width, rowLength, packedRowBytes);
    }

    converter.pictureBytes = rowLength;
    converter.pictureRows = height;

    // Stored rows are padded to a multiple of 4 bytes; the last row may lack its pad bytes.
    std::size_t stride = static_cast<std::size_t>((width + 3) & ~3);
    for (std::int32_t rowsRead = 0; rowsRead < height; ++rowsRead) {
        got = std::fread(buffer, 1, stride, source);
        if (got < static_cast<std::size_t>(width)) {
            return formatReason("source %s is truncated: its pixel data ends in row %d of %d", sourceName,
                                rowsRead + 1, height);
        }
        std::int32_t row = topDown ? rowsRead : height - 1 - rowsRead;
        packRow(converter, mode, buffer, width, converter.packedPicture[row]);
    }
    return {};
}
