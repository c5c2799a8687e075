// Loading of tile sheet pictures: our own BMP reader (every common form) and PNG through stb_image.
#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <limits>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 65535
// stb_image copies an empty first IDAT chunk with memcpy from a null buffer, 0 bytes: harmless, but the
// sanitizer stops on it. The exemption covers stb_image's functions only.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

namespace {

// Pictures larger than these are refused before anything is allocated for them.
constexpr int64_t maximumSide = 65535;
constexpr int64_t maximumPixels = int64_t{1} << 26;
// A file larger than this cannot hold a picture we accept in any form we read.
constexpr long maximumFileSize = 1L << 30;

// The BMP compression codes we know.
enum BmpCompression : uint32_t {
    bmpRgb = 0,
    bmpRle8 = 1,
    bmpRle4 = 2,
    bmpBitFields = 3,
    bmpJpeg = 4,
    bmpPng = 5,
    bmpAlphaBitFields = 6,
};

// The header sizes of the BMP forms we read: core (OS/2 1.x), info, info with masks (two forms), OS/2 2.x,
// version 4 and version 5.
constexpr uint32_t coreHeaderSize = 12;
constexpr uint32_t infoHeaderSize = 40;
constexpr uint32_t os2HeaderSize = 64;
constexpr uint32_t v5HeaderSize = 124;
constexpr uint32_t fileHeaderSize = 14;

// The bytes of a file with little-endian reads; every caller checks the range first.
struct Bytes {
    const uint8_t* data;
    size_t size;

    uint16_t u16(size_t offset) const { return static_cast<uint16_t>(data[offset] | data[offset + 1] << 8); }
    uint32_t u32(size_t offset) const {
        return static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
               static_cast<uint32_t>(data[offset + 2]) << 16 | static_cast<uint32_t>(data[offset + 3]) << 24;
    }
};

std::string format(const char* pattern, long long a, long long b = 0, long long c = 0) {
    char text[200];
    // The patterns take one to three numbers; the ones a pattern does not name are ignored.
    // cppcheck-suppress wrongPrintfScanfArgNum
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// One colour channel of a bit-field pixel: where it sits and its largest value.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0;

    explicit Channel(uint32_t bits = 0) : mask(bits) {
        if (mask == 0) {
            return;
        }
        while (((mask >> shift) & 1u) == 0) {
            ++shift;
        }
        maximum = mask >> shift;
    }
    // The channel's value scaled to 0..255, rounded.
    uint32_t read(uint32_t pixel) const {
        if (maximum == 0) {
            return 0;
        }
        const uint64_t value = (pixel & mask) >> shift;
        return static_cast<uint32_t>((value * 255 + maximum / 2) / maximum);
    }
};

bool checkSize(int64_t width, int64_t height, std::string& reason) {
    if (width <= 0 || height <= 0) {
        reason = format("picture size %lld x %lld is empty", width, height);
        return false;
    }
    if (width > maximumSide || height > maximumSide || width * height > maximumPixels) {
        reason = format("picture size %lld x %lld is too large (at most %lld pixels a side and 2^26 in all)",
                        width, height, maximumSide);
        return false;
    }
    return true;
}

// RLE-compressed pixel data: each run or absolute block is checked against the row and the file.
bool decodeRle(const Bytes& file, size_t offset, int bitsPerPixel, int32_t width, int32_t height,
               const uint32_t* palette, Bitmap& picture, std::string& reason) {
    // The file's rows run bottom-up: file row r is picture row height - 1 - r.
    int64_t x = 0;
    int64_t row = 0;
    size_t at = offset;
    auto put = [&](uint32_t index) {
        if (x < width && row < height) {
            picture.pixels[static_cast<size_t>((height - 1 - row) * width + x)] = palette[index];
        }
        ++x;
    };
    while (row < height) {
        if (at + 2 > file.size) {
            reason = "RLE data runs past the end of the file";
            return false;
        }
        const uint8_t count = file.data[at];
        const uint8_t value = file.data[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                put(bitsPerPixel == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
            }
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // move right and down
            if (at + 2 > file.size) {
                reason = "RLE data runs past the end of the file";
                return false;
            }
            x += file.data[at];
            row += file.data[at + 1];
            at += 2;
        } else { // a block of value literal pixels, padded to a whole 16-bit word
            const size_t bytes = bitsPerPixel == 8 ? value : (value + 1u) / 2;
            const size_t padded = (bytes + 1) & ~size_t{1};
            if (at + padded > file.size) {
                reason = "RLE data runs past the end of the file";
                return false;
            }
            for (int i = 0; i < value; ++i) {
                const uint8_t byte = file.data[at + (bitsPerPixel == 8 ? i : i / 2)];
                put(bitsPerPixel == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F));
            }
            at += padded;
        }
    }
    return true;
}

bool decodeBmp(const Bytes& file, Bitmap& picture, std::string& reason) {
    if (file.size < fileHeaderSize + 4) {
        reason =
            format("file of %lld bytes is too short for a BMP header", static_cast<long long>(file.size));
        return false;
    }
    const uint32_t pixelOffset = file.u32(10);
    const uint32_t headerSize = file.u32(14);
    const bool core = headerSize == coreHeaderSize;
    if (!core && (headerSize < infoHeaderSize || headerSize > v5HeaderSize)) {
        reason = format("BMP header size %lld is not one we read", headerSize);
        return false;
    }
    if (fileHeaderSize + uint64_t{headerSize} > file.size) {
        reason = format("BMP header of %lld bytes runs past the end of the file (%lld bytes)", headerSize,
                        static_cast<long long>(file.size));
        return false;
    }
    const size_t header = fileHeaderSize;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t compression = bmpRgb;
    uint32_t coloursUsed = 0;
    if (core) {
        width = file.u16(header + 4);
        height = file.u16(header + 6);
        bitsPerPixel = file.u16(header + 10);
    } else {
        width = static_cast<int32_t>(file.u32(header + 4));
        height = static_cast<int32_t>(file.u32(header + 8));
        bitsPerPixel = file.u16(header + 14);
        compression = file.u32(header + 16);
        coloursUsed = file.u32(header + 32);
    }
    // A negative height means the rows are stored top row first.
    const bool topDown = height < 0;
    height = topDown ? -height : height;
    if (width <= 0 || height == 0) {
        reason = format("BMP size %lld x %lld is empty or negative", width, height);
        return false;
    }
    if (!checkSize(width, height, reason)) {
        return false;
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
        bitsPerPixel != 24 && bitsPerPixel != 32) {
        reason = format("BMP depth of %lld bits per pixel is not one we read", bitsPerPixel);
        return false;
    }
    // OS/2 2.x headers number their compressions differently; only uncompressed ones are read.
    const bool os2 = headerSize == os2HeaderSize;
    const bool bitFields = !os2 && (compression == bmpBitFields || compression == bmpAlphaBitFields);
    const bool rle = !os2 && ((compression == bmpRle8 && bitsPerPixel == 8) ||
                              (compression == bmpRle4 && bitsPerPixel == 4));
    if (compression == bmpJpeg || compression == bmpPng) {
        reason = format("BMP compression %lld (embedded JPEG or PNG) is not supported", compression);
        return false;
    }
    if (compression != bmpRgb && !rle && !(bitFields && (bitsPerPixel == 16 || bitsPerPixel == 32))) {
        reason = format("BMP compression %lld with %lld bits per pixel is not one we read", compression,
                        bitsPerPixel);
        return false;
    }
    if (rle && topDown) {
        reason = "RLE-compressed BMP cannot be stored top-down";
        return false;
    }

    // Masks of bit-field pixels: after a plain info header, or inside the longer headers.
    size_t tableStart = header + headerSize;
    Channel red(bitsPerPixel == 16 ? 0x7C00u : 0x00FF0000u);
    Channel green(bitsPerPixel == 16 ? 0x03E0u : 0x0000FF00u);
    Channel blue(bitsPerPixel == 16 ? 0x001Fu : 0x000000FFu);
    if (bitFields) {
        size_t masks = header + infoHeaderSize;
        if (headerSize == infoHeaderSize) {
            const size_t count = compression == bmpAlphaBitFields ? 4 : 3;
            if (tableStart + 4 * count > file.size) {
                reason = "BMP colour masks run past the end of the file";
                return false;
            }
            tableStart += 4 * count;
        } else if (headerSize < infoHeaderSize + 12) {
            reason = format("BMP header of %lld bytes is too short to hold colour masks", headerSize);
            return false;
        }
        red = Channel(file.u32(masks));
        green = Channel(file.u32(masks + 4));
        blue = Channel(file.u32(masks + 8));
    }

    // The palette of indexed pixels; entries it does not hold show black.
    uint32_t palette[256] = {};
    if (bitsPerPixel <= 8) {
        const uint32_t entries = uint32_t{1} << bitsPerPixel;
        const uint32_t count = coloursUsed == 0 || coloursUsed > entries ? entries : coloursUsed;
        const size_t entrySize = core ? 3 : 4;
        if (tableStart + uint64_t{count} * entrySize > file.size) {
            reason = format("BMP palette of %lld colours runs past the end of the file (%lld bytes)", count,
                            static_cast<long long>(file.size));
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* entry = file.data + tableStart + i * entrySize;
            palette[i] =
                static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[1]) << 8 | entry[0];
        }
    }

    if (pixelOffset < header + headerSize || pixelOffset >= file.size) {
        reason = format("BMP pixel data offset %lld lies outside the file's pixel area (file of %lld bytes)",
                        pixelOffset, static_cast<long long>(file.size));
        return false;
    }
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    picture.pixels.assign(static_cast<size_t>(width * height), 0u);
    if (rle) {
        return decodeRle(file, pixelOffset, static_cast<int>(bitsPerPixel), picture.width, picture.height,
                         palette, picture, reason);
    }

    // Rows are padded to whole 32-bit words; the last row's padding may be missing from the file.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitsPerPixel + 7) / 8;
    const uint64_t stride = (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    const uint64_t needed = stride * static_cast<uint64_t>(height - 1) + rowBytes;
    if (pixelOffset + needed > file.size) {
        reason = format("BMP pixel data of %lld bytes from offset %lld runs past the end of the file", needed,
                        pixelOffset);
        return false;
    }
    for (int64_t y = 0; y < height; ++y) {
        const int64_t fileRow = topDown ? y : height - 1 - y;
        const uint8_t* from = file.data + pixelOffset + static_cast<uint64_t>(fileRow) * stride;
        uint32_t* to = picture.pixels.data() + y * width;
        switch (bitsPerPixel) {
        case 1:
            for (int64_t x = 0; x < width; ++x) {
                to[x] = palette[(from[x / 8] >> (7 - x % 8)) & 1];
            }
            break;
        case 4:
            for (int64_t x = 0; x < width; ++x) {
                to[x] = palette[(from[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F];
            }
            break;
        case 8:
            for (int64_t x = 0; x < width; ++x) {
                to[x] = palette[from[x]];
            }
            break;
        case 24:
            for (int64_t x = 0; x < width; ++x) {
                const uint8_t* p = from + 3 * x;
                to[x] = static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
            }
            break;
        default: // 16 and 32 bits: bit fields, the default masks when none are given
            for (int64_t x = 0; x < width; ++x) {
                const uint32_t pixel = bitsPerPixel == 16
                                           ? uint32_t{from[2 * x]} | uint32_t{from[2 * x + 1]} << 8
                                           : Bytes{from + 4 * x, 4}.u32(0);
                to[x] = red.read(pixel) << 16 | green.read(pixel) << 8 | blue.read(pixel);
            }
            break;
        }
    }
    return true;
}

// stb_image sizes its data buffer from each chunk's declared length before reading the chunk: a few broken
// bytes could make it ask for gigabytes. Refuse a chunk that claims more bytes than the file holds.
bool pngChunksFit(const Bytes& file, std::string& reason) {
    size_t at = 8; // after the signature
    while (at + 8 <= file.size) {
        const uint64_t length = uint64_t{file.data[at]} << 24 | uint64_t{file.data[at + 1]} << 16 |
                                uint64_t{file.data[at + 2]} << 8 | file.data[at + 3];
        if (at + 8 + length > file.size) {
            reason =
                format("PNG chunk at byte %lld declares %lld bytes, past the end of the file (%lld bytes)",
                       static_cast<long long>(at), static_cast<long long>(length),
                       static_cast<long long>(file.size));
            return false;
        }
        if (std::memcmp(file.data + at + 4, "IEND", 4) == 0) {
            break;
        }
        at += 12 + static_cast<size_t>(length); // length, type, data, check sum
    }
    return true;
}

bool decodePng(const Bytes& file, Bitmap& picture, std::string& reason) {
    if (!pngChunksFit(file, reason)) {
        return false;
    }
    // The size from the header chunk first, so an absurd one is named before the decoder sees it.
    if (file.size >= 24 && std::memcmp(file.data + 12, "IHDR", 4) == 0) {
        auto bigEndian = [&](size_t offset) {
            return int64_t{file.data[offset]} << 24 | int64_t{file.data[offset + 1]} << 16 |
                   int64_t{file.data[offset + 2]} << 8 | int64_t{file.data[offset + 3]};
        };
        if (!checkSize(bigEndian(16), bigEndian(20), reason)) {
            return false;
        }
    }
    const int length = static_cast<int>(file.size);
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(file.data, length, &width, &height, &channels)) {
        reason = std::string("PNG header: ") + stbi_failure_reason();
        return false;
    }
    if (!checkSize(width, height, reason)) {
        return false;
    }
    // Grey, palette and 16-bit pictures all come back as 8-bit red, green and blue; alpha is dropped.
    stbi_uc* pixels = stbi_load_from_memory(file.data, length, &width, &height, &channels, 3);
    if (pixels == nullptr) {
        reason = std::string("PNG data: ") + stbi_failure_reason();
        return false;
    }
    picture.width = width;
    picture.height = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    picture.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const stbi_uc* p = pixels + 3 * i;
        picture.pixels[i] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    stbi_image_free(pixels);
    return true;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reason = path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (!ok) {
        reason = path + ": cannot find the file's length";
    } else if (size > maximumFileSize) {
        reason = path + format(": file of %lld bytes is too large for a picture", size);
        ok = false;
    } else {
        bytes.resize(static_cast<size_t>(size));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            reason = path + ": read error";
            ok = false;
        }
    }
    std::fclose(file);
    return ok;
}

} // namespace

bool loadPicture(const std::string& path, Bitmap& picture, std::string& reason) {
    picture = Bitmap{};
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, reason)) {
        return false;
    }
    const Bytes file{bytes.data(), bytes.size()};
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = false;
    if (file.size >= 2 && file.data[0] == 'B' && file.data[1] == 'M') {
        ok = decodeBmp(file, picture, reason);
    } else if (file.size >= 8 && std::memcmp(file.data, pngSignature, 8) == 0) {
        ok = decodePng(file, picture, reason);
    } else {
        reason = "not a BMP or PNG file";
    }
    if (!ok) {
        picture = Bitmap{};
        if (reason.rfind(path, 0) != 0) {
            reason = path + ": " + reason;
        }
    }
    return ok;
}
