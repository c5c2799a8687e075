// The one PNG writer: the colours counted, then a palette picture at the smallest depth or an RGB one,
// encoded through libpng where the build has it and through stb_image_write otherwise (the Windows build).
#include "png_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#if CPCTILES_HAVE_LIBPNG
#include <png.h>
#include <zlib.h>
#else
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#endif

namespace {

constexpr std::uint32_t colourMask = 0xFFFFFFu;

void putRgb(const std::uint32_t* pixels, std::size_t count, unsigned char* rgb) {
    for (std::size_t i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
    }
}

#if CPCTILES_HAVE_LIBPNG

// zlib's default level for palette pictures: on tile pictures a third of the size of its fastest level for
// twice the time, while the levels above it take several times as long for a few percent.
constexpr int compressionLevel = 6;

// The colours of a picture that has at most 256 of them, in the order they first appear, and a small
// open hash table that finds a colour's index again.
struct Palette {
    static constexpr std::uint32_t tableSize = 1024;  // four times the most colours, so probes stay short
    static constexpr std::uint32_t used = 0x1000000u; // marks a taken slot, above the 24 colour bits
    std::uint32_t colours[256] = {};
    int count = 0;
    std::vector<std::uint32_t> keys = std::vector<std::uint32_t>(tableSize);
    std::vector<unsigned char> slotIndex = std::vector<unsigned char>(tableSize);
};

// The slot of the table that holds colour, or the free one where it would go.
std::uint32_t slotOf(const Palette& palette, std::uint32_t colour) {
    std::uint32_t slot = (colour * 0x9E3779B1u) >> 22;
    while (palette.keys[slot] != 0 && palette.keys[slot] != (colour | Palette::used)) {
        slot = (slot + 1) & (Palette::tableSize - 1);
    }
    return slot;
}

// Count the colours, giving up at the 257th. A pixel equal to the one before it, as most are in tile
// pictures, takes no look-up at all.
bool findPalette(const std::uint32_t* pixels, std::size_t count, Palette& palette) {
    std::uint32_t previous = ~0u;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t colour = pixels[i] & colourMask;
        if (colour == previous) {
            continue;
        }
        previous = colour;
        const std::uint32_t slot = slotOf(palette, colour);
        if (palette.keys[slot] == 0) {
            if (palette.count == 256) {
                return false;
            }
            palette.keys[slot] = colour | Palette::used;
            palette.slotIndex[slot] = static_cast<unsigned char>(palette.count);
            palette.colours[palette.count++] = colour;
        }
    }
    return true;
}

// The palette indices of one row of pixels, all of whose colours the palette holds. Made a row at a time,
// so that no copy of the whole picture is made.
void indexRow(const Palette& palette, const std::uint32_t* pixels, std::size_t width,
              unsigned char* indices) {
    std::uint32_t previous = ~0u;
    unsigned char previousIndex = 0;
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t colour = pixels[x] & colourMask;
        if (colour != previous) {
            previous = colour;
            previousIndex = palette.slotIndex[slotOf(palette, colour)];
        }
        indices[x] = previousIndex;
    }
}

// The fewest bits a pixel that tell count colours apart: 1, 2, 4 or 8.
int paletteDepth(int count) {
    return count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
}

// Pack one row of indices at depth bits a pixel, the leftmost pixel in the highest bits of its byte.
void packRow(const unsigned char* indices, std::size_t width, int depth, unsigned char* row) {
    if (depth == 8) {
        std::copy(indices, indices + width, row);
        return;
    }
    const std::size_t perByte = static_cast<std::size_t>(8 / depth);
    for (std::size_t x = 0; x < width; x += perByte) {
        unsigned byte = 0;
        for (std::size_t k = 0; k < perByte; ++k) {
            byte <<= depth;
            if (x + k < width) {
                byte |= indices[x + k];
            }
        }
        *row++ = static_cast<unsigned char>(byte);
    }
}

// What a filtered byte costs in the choice of a row's filter: its distance from 0 as a signed byte.
inline unsigned char filterCost(unsigned char byte) {
    return std::min(byte, static_cast<unsigned char>(-byte));
}

// The filter whose bytes come out smallest in sum among None, Sub and Up (ties go to the first of them,
// in that order), for a row of 8-bit RGB after the row previous to it (all zero above the first row).
// All three sums are made in one pass that the compiler vectorises.
int chooseRgbFilter(const unsigned char* row, const unsigned char* previous, std::size_t length) {
    constexpr std::size_t bytesPerPixel = 3;
    std::uint32_t none = 0;
    std::uint32_t sub = 0;
    std::uint32_t up = 0;
    for (std::size_t i = 0; i < bytesPerPixel && i < length; ++i) {
        const unsigned cost = filterCost(row[i]);
        none += cost;
        sub += cost;
        up += filterCost(static_cast<unsigned char>(row[i] - previous[i]));
    }
    for (std::size_t i = bytesPerPixel; i < length; ++i) {
        none += filterCost(row[i]);
        sub += filterCost(static_cast<unsigned char>(row[i] - row[i - bytesPerPixel]));
        up += filterCost(static_cast<unsigned char>(row[i] - previous[i]));
    }
    std::uint32_t least = none;
    int filter = PNG_FILTER_NONE;
    if (sub < least) {
        least = sub;
        filter = PNG_FILTER_SUB;
    }
    if (up < least) {
        filter = PNG_FILTER_UP;
    }
    return filter;
}

void appendBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void flushNothing(png_structp /*png*/) {}

// libpng reports an error by jumping back to its caller's setjmp; the message is kept for the reason.
void keepError(png_structp png, png_const_charp message) {
    auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
    *reason = std::string("the PNG encoder failed: ") + message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// The PNG of a palette picture through libpng, its rows made one at a time into row. Everything the
// function owns is made before setjmp, so that a jump back from libpng leaves nothing behind.
// With given indices (not null) the palette is taken as it is and the pixels are not looked at.
bool encodeRows(const std::uint32_t* pixels, const std::uint8_t* givenIndices, std::size_t width,
                std::size_t height, const Palette& palette, std::vector<unsigned char>& indices,
                std::vector<unsigned char>& row, std::vector<unsigned char>& png, std::string& reason) {
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, keepError, ignoreWarning);
    png_infop info = writer != nullptr ? png_create_info_struct(writer) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        reason = "the PNG encoder could not start";
        return false;
    }
    if (setjmp(png_jmpbuf(writer)) != 0) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_set_write_fn(writer, &png, appendBytes, flushNothing);
    const int depth = paletteDepth(palette.count);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < palette.count; ++i) {
        colours[i].red = static_cast<png_byte>(palette.colours[i] >> 16);
        colours[i].green = static_cast<png_byte>(palette.colours[i] >> 8);
        colours[i].blue = static_cast<png_byte>(palette.colours[i]);
    }
    png_set_PLTE(writer, info, colours, palette.count);
    // Indices are not quantities: their rows compress best unfiltered.
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(writer, compressionLevel);
    png_write_info(writer, info);
    for (std::size_t y = 0; y < height; ++y) {
        if (givenIndices != nullptr) {
            packRow(givenIndices + y * width, width, depth, row.data());
        } else {
            indexRow(palette, pixels + y * width, width, indices.data());
            packRow(indices.data(), width, depth, row.data());
        }
        png_write_row(writer, row.data());
    }
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return true;
}

// A chunk: its length, type, data and the CRC of type and data.
void putChunk(std::vector<unsigned char>& png, const char* type, const unsigned char* data,
              std::size_t length) {
    const auto put32 = [&png](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<unsigned char>(value >> shift));
        }
    };
    put32(static_cast<std::uint32_t>(length));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data, data + length);
    put32(static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(length + 4))));
}

// An RGB picture is written here rather than through libpng, so that zlib can be tuned: the rows are
// filtered here and deflated by zlib's fast matcher (level 3) told to seek matches as long as level 6
// does and to hash no string inside a match longer than 64 bytes. On a 2048 x 2048 tile picture of 896
// colours, whose rows repeat whole tiles, that is 5% larger than level 6 for half of zlib's work.
constexpr int rgbLevel = 3;
constexpr int rgbGoodLength = 32;
constexpr int rgbLazyLength = 64;
constexpr int rgbNiceLength = 258;
constexpr int rgbChainLength = 128;
constexpr std::size_t idatLength = std::size_t{1} << 20; // the most bytes of one IDAT chunk

// Deflate what next_in holds, appending the output to stream (flush as deflate's).
bool deflateInto(z_stream& zip, std::vector<unsigned char>& stream, int flush) {
    int result = Z_OK;
    do {
        unsigned char buffer[65536];
        zip.next_out = buffer;
        zip.avail_out = sizeof buffer;
        result = deflate(&zip, flush);
        if (result == Z_STREAM_ERROR) {
            return false;
        }
        stream.insert(stream.end(), buffer, buffer + (sizeof buffer - zip.avail_out));
    } while (zip.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    return true;
}

std::string encodeRgb(const std::uint32_t* pixels, std::size_t width, std::size_t height,
                      std::vector<unsigned char>& png) {
    z_stream zip{};
    if (deflateInit2(&zip, rgbLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return "the PNG encoder could not start";
    }
    deflateTune(&zip, rgbGoodLength, rgbLazyLength, rgbNiceLength, rgbChainLength);
    const std::size_t length = width * 3;
    // Each row behind its filter byte; the filtered one where the filter is not None.
    std::vector<unsigned char> row(length + 1);
    std::vector<unsigned char> previous(length + 1);
    std::vector<unsigned char> filtered(length + 1);
    std::vector<unsigned char> stream;
    bool deflated = true;
    for (std::size_t y = 0; y < height && deflated; ++y) {
        putRgb(pixels + y * width, width, row.data() + 1);
        const unsigned char* current = row.data() + 1;
        const unsigned char* above = previous.data() + 1;
        const int filter = chooseRgbFilter(current, above, length);
        unsigned char* out = row.data();
        if (filter == PNG_FILTER_NONE) {
            row[0] = 0;
        } else if (filter == PNG_FILTER_SUB) {
            out = filtered.data();
            out[0] = 1;
            for (std::size_t i = 0; i < length; ++i) {
                out[1 + i] = static_cast<unsigned char>(current[i] - (i >= 3 ? current[i - 3] : 0));
            }
        } else {
            out = filtered.data();
            out[0] = 2;
            for (std::size_t i = 0; i < length; ++i) {
                out[1 + i] = static_cast<unsigned char>(current[i] - above[i]);
            }
        }
        zip.next_in = out;
        zip.avail_in = static_cast<uInt>(length + 1);
        deflated = deflateInto(zip, stream, Z_NO_FLUSH);
        row.swap(previous);
    }
    deflated = deflated && deflateInto(zip, stream, Z_FINISH);
    deflateEnd(&zip);
    if (!deflated) {
        return "the PNG encoder failed: deflate";
    }
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(signature, signature + 8);
    unsigned char header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    header[8] = 8; // bits a sample
    header[9] = 2; // RGB
    putChunk(png, "IHDR", header, sizeof header);
    for (std::size_t at = 0; at < stream.size(); at += idatLength) {
        putChunk(png, "IDAT", stream.data() + at, std::min(idatLength, stream.size() - at));
    }
    putChunk(png, "IEND", nullptr, 0);
    return {};
}

std::string encode(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                   std::vector<unsigned char>& png) {
    const std::size_t columns = static_cast<std::size_t>(width);
    const std::size_t rows = static_cast<std::size_t>(height);
    Palette palette;
    if (!findPalette(pixels, columns * rows, palette)) {
        return encodeRgb(pixels, columns, rows, png);
    }
    std::vector<unsigned char> indices(columns);
    std::vector<unsigned char> row(columns);
    std::string reason;
    if (!encodeRows(pixels, nullptr, columns, rows, palette, indices, row, png, reason)) {
        return reason;
    }
    return {};
}

std::string encodeIndexed(const std::uint8_t* indices, std::int32_t width, std::int32_t height,
                          const std::uint32_t* colours, int count, std::vector<unsigned char>& png) {
    Palette palette;
    palette.count = count;
    for (int i = 0; i < count; ++i) {
        palette.colours[i] = colours[i] & colourMask;
    }
    std::vector<unsigned char> unused;
    std::vector<unsigned char> row(static_cast<std::size_t>(width));
    std::string reason;
    if (!encodeRows(nullptr, indices, static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                    palette, unused, row, png, reason)) {
        return reason;
    }
    return {};
}

#else

void appendBytes(void* context, void* data, int size) {
    auto* png = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    png->insert(png->end(), bytes, bytes + size);
}

// Without libpng: 8-bit RGB through stb_image_write, which chooses each row's filter itself.
std::string encode(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                   std::vector<unsigned char>& png) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<unsigned char> rgb(count * 3);
    putRgb(pixels, count, rgb.data());
    if (stbi_write_png_to_func(appendBytes, &png, width, height, 3, rgb.data(), width * 3) == 0) {
        return "the PNG encoder failed";
    }
    return {};
}

// Without libpng there is no palette to keep: the colours themselves, as RGB.
std::string encodeIndexed(const std::uint8_t* indices, std::int32_t width, std::int32_t height,
                          const std::uint32_t* colours, int /*count*/, std::vector<unsigned char>& png) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = colours[indices[i]];
    }
    return encode(pixels.data(), width, height, png);
}

#endif

} // namespace

std::string encodePng(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                      std::vector<unsigned char>& png) {
    png.clear();
    if (width < 1 || height < 1) {
        return "a PNG picture needs at least one pixel, not " + std::to_string(width) + " x " +
               std::to_string(height);
    }
    std::string reason = encode(pixels, width, height, png);
    if (!reason.empty()) {
        png.clear();
    }
    return reason;
}

std::string encodeIndexedPng(const std::uint8_t* indices, std::int32_t width, std::int32_t height,
                             const std::uint32_t* palette, int count, std::vector<unsigned char>& png) {
    png.clear();
    if (width < 1 || height < 1) {
        return "a PNG picture needs at least one pixel, not " + std::to_string(width) + " x " +
               std::to_string(height);
    }
    if (count < 1 || count > 256) {
        return "a PNG palette holds 1 to 256 colours, not " + std::to_string(count);
    }
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (std::any_of(indices, indices + size, [count](std::uint8_t index) { return index >= count; })) {
        return "a pixel's index lies past the " + std::to_string(count) + " colours of the palette";
    }
    std::string reason = encodeIndexed(indices, width, height, palette, count, png);
    if (!reason.empty()) {
        png.clear();
    }
    return reason;
}

std::string writePng(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                     const std::string& path) {
    // The whole file is made in memory first: only then is the target opened.
    std::vector<unsigned char> png;
    std::string reason = encodePng(pixels, width, height, png);
    if (!reason.empty()) {
        return reason;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return "cannot create " + path;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // Take back what was written, but only from a plain file: never remove a device such as /dev/full.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) {
            std::remove(path.c_str());
        }
        return "cannot write " + path;
    }
    return {};
}
