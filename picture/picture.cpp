// Our BMP reader (every common form, RLE included) and PNG through stb_image, with the palette indices of
// indexed pictures kept as they are stored.
#include "picture.h"

#include <cstdio>
#include <cstring>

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

using std::int32_t;
using std::int64_t;
using std::size_t;
using std::uint16_t;
using std::uint32_t;
using std::uint64_t;
using std::uint8_t;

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

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The bytes of a file with little-endian reads; every caller checks the range first.
struct Bytes {
    const uint8_t* data;
    size_t size;

    uint16_t u16(size_t offset) const { return static_cast<uint16_t>(data[offset] | data[offset + 1] << 8); }
    uint32_t u32(size_t offset) const {
        return static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
               static_cast<uint32_t>(data[offset + 2]) << 16 | static_cast<uint32_t>(data[offset + 3]) << 24;
    }
    uint32_t bigEndian32(size_t offset) const {
        return static_cast<uint32_t>(data[offset]) << 24 | static_cast<uint32_t>(data[offset + 1]) << 16 |
               static_cast<uint32_t>(data[offset + 2]) << 8 | static_cast<uint32_t>(data[offset + 3]);
    }
};

std::string format(const char* pattern, long long a, long long b = 0, long long c = 0) {
    char text[200];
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
    if (width > pictureMaximumSide || height > pictureMaximumSide || width * height > pictureMaximumPixels) {
        reason = format("picture size %lld x %lld is too large (at most %lld pixels a side and 2^26 in all)",
                        width, height, pictureMaximumSide);
        return false;
    }
    return true;
}

// What the headers of a BMP say: enough to check it and to find its palette, masks and pixels.
struct BmpLayout {
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    bool core = false;
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    uint32_t bitsPerPixel = 0;
    uint32_t compression = bmpRgb;
    uint32_t coloursUsed = 0;
    bool bitFields = false;
    bool rle = false;
};

// The file and info headers: sizes, depth and compression, checked against what we read.
bool readBmpLayout(const Bytes& file, BmpLayout& bmp, std::string& reason) {
    if (file.size < fileHeaderSize + 4) {
        reason =
            format("file of %lld bytes is too short for a BMP header", static_cast<long long>(file.size));
        return false;
    }
    bmp.pixelOffset = file.u32(10);
    bmp.headerSize = file.u32(14);
    bmp.core = bmp.headerSize == coreHeaderSize;
    if (!bmp.core && (bmp.headerSize < infoHeaderSize || bmp.headerSize > v5HeaderSize)) {
        reason = format("BMP header size %lld is not one we read", bmp.headerSize);
        return false;
    }
    if (fileHeaderSize + uint64_t{bmp.headerSize} > file.size) {
        reason = format("BMP header of %lld bytes runs past the end of the file (%lld bytes)", bmp.headerSize,
                        static_cast<long long>(file.size));
        return false;
    }
    const size_t header = fileHeaderSize;
    if (bmp.core) {
        bmp.width = file.u16(header + 4);
        bmp.height = file.u16(header + 6);
        bmp.bitsPerPixel = file.u16(header + 10);
    } else {
        bmp.width = static_cast<int32_t>(file.u32(header + 4));
        bmp.height = static_cast<int32_t>(file.u32(header + 8));
        bmp.bitsPerPixel = file.u16(header + 14);
        bmp.compression = file.u32(header + 16);
        bmp.coloursUsed = file.u32(header + 32);
    }
    // A negative height means the rows are stored top row first.
    bmp.topDown = bmp.height < 0;
    bmp.height = bmp.topDown ? -bmp.height : bmp.height;
    if (bmp.width <= 0 || bmp.height == 0) {
        reason = format("BMP size %lld x %lld is empty or negative", bmp.width, bmp.height);
        return false;
    }
    if (!checkSize(bmp.width, bmp.height, reason)) {
        return false;
    }
    const uint32_t depth = bmp.bitsPerPixel;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        reason = format("BMP depth of %lld bits per pixel is not one we read", depth);
        return false;
    }
    // OS/2 2.x headers number their compressions differently; only uncompressed ones are read.
    const bool os2 = bmp.headerSize == os2HeaderSize;
    const uint32_t compression = bmp.compression;
    bmp.bitFields = !os2 && (compression == bmpBitFields || compression == bmpAlphaBitFields);
    bmp.rle = !os2 && ((compression == bmpRle8 && depth == 8) || (compression == bmpRle4 && depth == 4));
    if (compression == bmpJpeg || compression == bmpPng) {
        reason = format("BMP compression %lld (embedded JPEG or PNG) is not supported", compression);
        return false;
    }
    if (compression != bmpRgb && !bmp.rle && !(bmp.bitFields && (depth == 16 || depth == 32))) {
        reason =
            format("BMP compression %lld with %lld bits per pixel is not one we read", compression, depth);
        return false;
    }
    if (bmp.rle && bmp.topDown) {
        reason = "RLE-compressed BMP cannot be stored top-down";
        return false;
    }
    return true;
}

// RLE-compressed pixel data: each run or absolute block is checked against the row and the file. Pixels
// the data moves past keep index 0 and are marked skipped.
bool decodeRle(const Bytes& file, size_t offset, int bitsPerPixel, Picture& picture, std::string& reason) {
    const int64_t width = picture.header.width;
    const int64_t height = picture.header.height;
    picture.skipped.assign(picture.indices.size(), 1);
    // The file's rows run bottom-up: file row r is picture row height - 1 - r.
    int64_t x = 0;
    int64_t row = 0;
    size_t at = offset;
    auto put = [&](uint32_t index) {
        if (x < width && row < height) {
            const auto pixel = static_cast<size_t>((height - 1 - row) * width + x);
            picture.indices[pixel] = static_cast<uint8_t>(index);
            picture.skipped[pixel] = 0;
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

bool decodeBmp(const Bytes& file, Picture& picture, std::string& reason) {
    BmpLayout bmp;
    if (!readBmpLayout(file, bmp, reason)) {
        return false;
    }
    const size_t header = fileHeaderSize;
    const uint32_t headerSize = bmp.headerSize;
    const uint32_t bitsPerPixel = bmp.bitsPerPixel;

    // Masks of bit-field pixels: after a plain info header, or inside the longer headers. Alpha counts only
    // where a mask for it is given; otherwise the top byte of a 32-bit pixel is padding.
    size_t tableStart = header + headerSize;
    Channel red(bitsPerPixel == 16 ? 0x7C00u : 0x00FF0000u);
    Channel green(bitsPerPixel == 16 ? 0x03E0u : 0x0000FF00u);
    Channel blue(bitsPerPixel == 16 ? 0x001Fu : 0x000000FFu);
    Channel alpha;
    if (bmp.bitFields) {
        const size_t masks = header + infoHeaderSize;
        size_t alphaMask = 0;
        if (headerSize == infoHeaderSize) {
            const size_t count = bmp.compression == bmpAlphaBitFields ? 4 : 3;
            if (tableStart + 4 * count > file.size) {
                reason = "BMP colour masks run past the end of the file";
                return false;
            }
            tableStart += 4 * count;
            alphaMask = count == 4 ? masks + 12 : 0;
        } else if (headerSize < infoHeaderSize + 12) {
            reason = format("BMP header of %lld bytes is too short to hold colour masks", headerSize);
            return false;
        } else if (headerSize >= infoHeaderSize + 16) {
            alphaMask = masks + 12;
        }
        red = Channel(file.u32(masks));
        green = Channel(file.u32(masks + 4));
        blue = Channel(file.u32(masks + 8));
        if (alphaMask != 0) {
            alpha = Channel(file.u32(alphaMask));
        }
    }

    // The palette of indexed pixels; entries it does not hold stay 0.
    if (bitsPerPixel <= 8) {
        const uint32_t entries = uint32_t{1} << bitsPerPixel;
        const uint32_t count = bmp.coloursUsed == 0 || bmp.coloursUsed > entries ? entries : bmp.coloursUsed;
        const size_t entrySize = bmp.core ? 3 : 4;
        if (tableStart + uint64_t{count} * entrySize > file.size) {
            reason = format("BMP palette of %lld colours runs past the end of the file (%lld bytes)", count,
                            static_cast<long long>(file.size));
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* entry = file.data + tableStart + i * entrySize;
            picture.palette[i] = 0xFF000000u | static_cast<uint32_t>(entry[2]) << 16 |
                                 static_cast<uint32_t>(entry[1]) << 8 | entry[0];
        }
        picture.paletteSize = static_cast<int32_t>(count);
    }

    const uint32_t pixelOffset = bmp.pixelOffset;
    if (pixelOffset < header + headerSize || pixelOffset >= file.size) {
        reason = format("BMP pixel data offset %lld lies outside the file's pixel area (file of %lld bytes)",
                        pixelOffset, static_cast<long long>(file.size));
        return false;
    }
    const int64_t width = bmp.width;
    const int64_t height = bmp.height;
    picture.header.format = PictureFormat::bmp;
    picture.header.width = static_cast<int32_t>(width);
    picture.header.height = static_cast<int32_t>(height);
    picture.header.bitsPerPixel = static_cast<int32_t>(bitsPerPixel);
    const bool indexed = bitsPerPixel <= 8;
    picture.header.indexed = indexed;
    const auto pixels = static_cast<size_t>(width * height);
    if (bmp.rle) {
        picture.indices.assign(pixels, 0);
        return decodeRle(file, pixelOffset, static_cast<int>(bitsPerPixel), picture, reason);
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
    if (indexed) {
        picture.indices.resize(pixels);
    } else {
        picture.colours.resize(pixels);
    }
    for (int64_t y = 0; y < height; ++y) {
        const int64_t fileRow = bmp.topDown ? y : height - 1 - y;
        const uint8_t* from = file.data + pixelOffset + static_cast<uint64_t>(fileRow) * stride;
        // The pen indices for 1, 4 and 8 bits, the colours for more.
        uint8_t* index = indexed ? picture.indices.data() + y * width : nullptr;
        uint32_t* to = indexed ? nullptr : picture.colours.data() + y * width;
        switch (bitsPerPixel) {
        case 1:
            for (int64_t x = 0; x < width; ++x) {
                index[x] = static_cast<uint8_t>((from[x / 8] >> (7 - x % 8)) & 1);
            }
            break;
        case 4:
            for (int64_t x = 0; x < width; ++x) {
                index[x] = static_cast<uint8_t>((from[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F);
            }
            break;
        case 8:
            std::memcpy(index, from, static_cast<size_t>(width));
            break;
        case 24:
            for (int64_t x = 0; x < width; ++x) {
                const uint8_t* p = from + 3 * x;
                to[x] =
                    0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
            }
            break;
        default: // 16 and 32 bits: bit fields, the default masks when none are given
            for (int64_t x = 0; x < width; ++x) {
                const uint32_t pixel = bitsPerPixel == 16
                                           ? uint32_t{from[2 * x]} | uint32_t{from[2 * x + 1]} << 8
                                           : Bytes{from + 4 * x, 4}.u32(0);
                const uint32_t opacity = alpha.mask != 0 ? alpha.read(pixel) : 255u;
                to[x] = opacity << 24 | red.read(pixel) << 16 | green.read(pixel) << 8 | blue.read(pixel);
            }
            break;
        }
    }
    return true;
}

// stb_image sizes its data buffer from each chunk's declared length before reading the chunk: a few broken
// bytes could make it ask for gigabytes. Refuse a chunk that claims more bytes than the file holds. What a
// PNG lacks (image data, a palette picture's palette, the end chunk) is named here too: the decoder's own
// reasons for them say little.
struct PngChunksSeen {
    bool data = false;    // IDAT
    bool palette = false; // PLTE before the first IDAT
    bool end = false;     // IEND
};

bool pngChunksFit(const Bytes& file, PngChunksSeen& seen, std::string& reason) {
    size_t at = 8; // after the signature
    while (at + 8 <= file.size) {
        const uint64_t length = file.bigEndian32(at);
        if (at + 8 + length > file.size) {
            reason =
                format("PNG chunk at byte %lld declares %lld bytes, past the end of the file (%lld bytes)",
                       static_cast<long long>(at), static_cast<long long>(length),
                       static_cast<long long>(file.size));
            return false;
        }
        const uint8_t* type = file.data + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0) {
            seen.end = true;
            break;
        }
        seen.data = seen.data || std::memcmp(type, "IDAT", 4) == 0;
        seen.palette = seen.palette || (!seen.data && std::memcmp(type, "PLTE", 4) == 0);
        at += 12 + static_cast<size_t>(length); // length, type, data, check sum
    }
    return true;
}

// What the chunks lack, once the header is known to be good.
bool pngChunksWhole(const PngChunksSeen& seen, bool palettePicture, std::string& reason) {
    if (!seen.data) {
        reason = "PNG file holds no image data (no IDAT chunk)";
        return false;
    }
    if (palettePicture && !seen.palette) {
        reason = "palette PNG holds no palette (no PLTE chunk before its image data)";
        return false;
    }
    if (!seen.end) {
        reason = "PNG file ends before its IEND chunk: it is cut short";
        return false;
    }
    return true;
}

// The decoder's reason for a failure, or a plain one where it gives none.
std::string decoderReason() {
    const char* said = stbi_failure_reason();
    return std::string("PNG data: ") + (said != nullptr && *said != '\0' ? said : "the image data is broken");
}

// The header chunk: size, depth and colour type.
bool readPngHeader(const Bytes& file, PictureHeader& header, std::string& reason) {
    if (file.size < 33 || std::memcmp(file.data + 12, "IHDR", 4) != 0) {
        reason = "PNG file does not start with its header chunk";
        return false;
    }
    const int64_t width = file.bigEndian32(16);
    const int64_t height = file.bigEndian32(20);
    if (!checkSize(width, height, reason)) {
        return false;
    }
    const int depth = file.data[24];
    const int colourType = file.data[25];
    // Samples a pixel for each colour type: grey, -, RGB, palette, grey and alpha, -, RGBA.
    constexpr int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const bool depthFits = colourType == 3 ? depth == 1 || depth == 2 || depth == 4 || depth == 8
                           : colourType == 0
                               ? depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16
                               : depth == 8 || depth == 16;
    if (colourType > 6 || channels[colourType] == 0 || !depthFits) {
        reason = format("PNG colour type %lld with %lld bits a sample is not one we read", colourType, depth);
        return false;
    }
    header.format = PictureFormat::png;
    header.width = static_cast<int32_t>(width);
    header.height = static_cast<int32_t>(height);
    header.bitsPerPixel = depth * channels[colourType];
    header.indexed = colourType == 3;
    return true;
}

// A copy of a palette PNG whose palette is replaced by 256 entries each holding its own index in every
// channel, and the real palette and transparency read into picture. Decoded to red, green and blue, the
// copy gives each pixel's index as it is stored, whatever colours the real palette repeats. stb_image
// does not check chunk sums, so the new chunk carries none.
std::vector<uint8_t> withIdentityPalette(const Bytes& file, Picture& picture) {
    std::vector<uint8_t> copy(file.data, file.data + 8);
    copy.reserve(file.size + 768);
    size_t at = 8;
    while (at + 12 <= file.size) {
        const uint32_t length = file.bigEndian32(at);
        const size_t end = at + 12 + length;
        if (end > file.size) {
            break;
        }
        const uint8_t* type = file.data + at + 4;
        const uint8_t* content = file.data + at + 8;
        // A palette stb_image would refuse (not whole entries, too many) is passed on for it to refuse.
        if (std::memcmp(type, "PLTE", 4) == 0 && length % 3 == 0 && length <= 768) {
            const uint32_t count = length / 3;
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* entry = content + 3 * i;
                picture.palette[i] =
                    0xFF000000u | uint32_t{entry[0]} << 16 | uint32_t{entry[1]} << 8 | entry[2];
            }
            picture.paletteSize = static_cast<int32_t>(count);
            const uint8_t head[8] = {0, 0, 3, 0, 'P', 'L', 'T', 'E'};
            copy.insert(copy.end(), head, head + 8);
            for (int i = 0; i < 256; ++i) {
                const auto value = static_cast<uint8_t>(i);
                copy.insert(copy.end(), {value, value, value});
            }
            copy.insert(copy.end(), {0, 0, 0, 0});
        } else {
            if (std::memcmp(type, "tRNS", 4) == 0) {
                for (uint32_t i = 0; i < length && i < 256; ++i) {
                    picture.palette[i] = (picture.palette[i] & 0x00FFFFFFu) | uint32_t{content[i]} << 24;
                }
            }
            copy.insert(copy.end(), file.data + at, file.data + end);
        }
        at = end;
    }
    copy.insert(copy.end(), file.data + at, file.data + file.size);
    return copy;
}

bool decodePng(const Bytes& file, Picture& picture, std::string& reason) {
    PngChunksSeen seen;
    if (!pngChunksFit(file, seen, reason)) {
        return false;
    }
    // The size from the header chunk first, so an absurd one is named before the decoder sees it.
    if (file.size >= 24 && std::memcmp(file.data + 12, "IHDR", 4) == 0) {
        if (!checkSize(file.bigEndian32(16), file.bigEndian32(20), reason)) {
            return false;
        }
    }
    // What the chunks lack is named before the decoder's vaguer reasons, once the header is one we read.
    PictureHeader header;
    std::string headerReason;
    if (readPngHeader(file, header, headerReason) && !pngChunksWhole(seen, header.indexed, reason)) {
        return false;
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
    if (!readPngHeader(file, picture.header, reason)) {
        return false;
    }
    const auto count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (picture.header.indexed) {
        const std::vector<uint8_t> copy = withIdentityPalette(file, picture);
        stbi_uc* pixels =
            stbi_load_from_memory(copy.data(), static_cast<int>(copy.size()), &width, &height, &channels, 3);
        if (pixels == nullptr) {
            reason = decoderReason();
            return false;
        }
        picture.indices.resize(count);
        for (size_t i = 0; i < count; ++i) {
            picture.indices[i] = pixels[3 * i];
        }
        stbi_image_free(pixels);
        return true;
    }
    // Grey and 16-bit pictures come back as 8-bit red, green, blue and alpha.
    stbi_uc* pixels = stbi_load_from_memory(file.data, length, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        reason = decoderReason();
        return false;
    }
    picture.colours.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const stbi_uc* p = pixels + 4 * i;
        picture.colours[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                             static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    stbi_image_free(pixels);
    return true;
}

} // namespace

PictureFormat pictureFormat(const uint8_t* data, size_t size) {
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        return PictureFormat::bmp;
    }
    if (size >= 8 && std::memcmp(data, pngSignature, 8) == 0) {
        return PictureFormat::png;
    }
    return PictureFormat::unknown;
}

bool readPictureHeader(const uint8_t* data, size_t size, PictureHeader& header, std::string& reason) {
    header = PictureHeader{};
    const Bytes file{data, size};
    switch (pictureFormat(data, size)) {
    case PictureFormat::bmp: {
        BmpLayout bmp;
        if (!readBmpLayout(file, bmp, reason)) {
            return false;
        }
        header.format = PictureFormat::bmp;
        header.width = static_cast<int32_t>(bmp.width);
        header.height = static_cast<int32_t>(bmp.height);
        header.bitsPerPixel = static_cast<int32_t>(bmp.bitsPerPixel);
        header.indexed = bmp.bitsPerPixel <= 8;
        return true;
    }
    case PictureFormat::png:
        return readPngHeader(file, header, reason);
    default:
        reason = "not a BMP or PNG file";
        return false;
    }
}

bool decodePicture(const uint8_t* data, size_t size, Picture& picture, std::string& reason) {
    picture = Picture{};
    const Bytes file{data, size};
    bool ok = false;
    switch (pictureFormat(data, size)) {
    case PictureFormat::bmp:
        ok = decodeBmp(file, picture, reason);
        break;
    case PictureFormat::png:
        ok = decodePng(file, picture, reason);
        break;
    default:
        reason = "not a BMP or PNG file";
        break;
    }
    if (!ok) {
        picture = Picture{};
    }
    return ok;
}
