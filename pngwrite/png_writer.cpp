// The one PNG writer: the colours counted, then a palette picture at the smallest depth or an RGB one,
// encoded through libpng where the build has it and through stb_image_write otherwise (the Windows build).
#include "png_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#if CPCTILES_HAVE_LIBPNG
#include <png.h>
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

// zlib's default level: on tile pictures a third of the size of its fastest level for twice the time,
// while the levels above it take several times as long for a few percent.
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

// The PNG of the picture through libpng, its rows made one at a time into row. Everything the function
// owns is made before setjmp, so that a jump back from libpng leaves nothing behind.
// With given indices (not null) the palette is taken as it is and the pixels are not looked at.
bool encodeRows(const std::uint32_t* pixels, const std::uint8_t* givenIndices, std::size_t width,
                std::size_t height, const Palette* palette, std::vector<unsigned char>& indices,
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
    const int depth = palette != nullptr ? paletteDepth(palette->count) : 8;
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
                 palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette != nullptr) {
        png_color colours[256];
        for (int i = 0; i < palette->count; ++i) {
            colours[i].red = static_cast<png_byte>(palette->colours[i] >> 16);
            colours[i].green = static_cast<png_byte>(palette->colours[i] >> 8);
            colours[i].blue = static_cast<png_byte>(palette->colours[i]);
        }
        png_set_PLTE(writer, info, colours, palette->count);
        // Indices are not quantities: their rows compress best unfiltered.
        png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    } else {
        // Each row's filter is the one whose bytes come out smallest in sum, among those that pay in tile
        // pictures: none, left (gradients along a row) and up (rows repeated down a tile).
        png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
    }
    png_set_compression_level(writer, compressionLevel);
    png_write_info(writer, info);
    for (std::size_t y = 0; y < height; ++y) {
        if (givenIndices != nullptr) {
            packRow(givenIndices + y * width, width, depth, row.data());
        } else if (palette != nullptr) {
            indexRow(*palette, pixels + y * width, width, indices.data());
            packRow(indices.data(), width, depth, row.data());
        } else {
            putRgb(pixels + y * width, width, row.data());
        }
        png_write_row(writer, row.data());
    }
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return true;
}

std::string encode(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                   std::vector<unsigned char>& png) {
    const std::size_t columns = static_cast<std::size_t>(width);
    const std::size_t rows = static_cast<std::size_t>(height);
    Palette palette;
    const bool indexed = findPalette(pixels, columns * rows, palette);
    std::vector<unsigned char> indices(indexed ? columns : 0);
    std::vector<unsigned char> row(indexed ? columns : columns * 3);
    std::string reason;
    if (!encodeRows(pixels, nullptr, columns, rows, indexed ? &palette : nullptr, indices, row, png,
                    reason)) {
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
                    &palette, unused, row, png, reason)) {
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
