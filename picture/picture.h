// Reading of BMP and PNG pictures, shared by gfxcut and mapedit: palette indices as they are stored, or
// colours for pictures without a palette. The reader works on the file's bytes in memory and hands back
// a reason on failure; it prints nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The two file kinds we read, told apart by their first bytes.
enum class PictureFormat { unknown, bmp, png };

// What a picture file says of itself before its pixels are decoded.
struct PictureHeader {
    PictureFormat format = PictureFormat::unknown;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0; // as stored: a PNG's sample depth times its channels
    bool indexed = false;          // the pixels are palette indices (BMP 1, 4, 8 bits; PNG with a palette)
};

// A decoded picture, top row first, no padding between rows.
struct Picture {
    PictureHeader header;
    // The palette of an indexed picture, 0xAARRGGBB; entries the file does not hold are 0 (black, alpha 0)
    // and the alpha of BMP entries is 255.
    std::uint32_t palette[256] = {};
    std::int32_t paletteSize = 0;
    std::vector<std::uint8_t> indices;  // indexed: one palette index a pixel, as stored
    std::vector<std::uint32_t> colours; // not indexed: 0xAARRGGBB a pixel (alpha 255 where none is stored)
    std::vector<std::uint8_t> skipped;  // RLE BMP only: 1 for each pixel the data leaves unset (index 0)
};

// Pictures larger than these are refused before anything is allocated for them.
constexpr std::int64_t pictureMaximumSide = 65535;
constexpr std::int64_t pictureMaximumPixels = std::int64_t{1} << 26;

// The kind of file data starts with.
PictureFormat pictureFormat(const std::uint8_t* data, std::size_t size);

// Reads the header of a BMP or PNG from the first bytes of the file (a BMP's file and info headers, a
// PNG's signature and header chunk). False, with the reason, when they are missing, broken or describe a
// picture we cannot read.
bool readPictureHeader(const std::uint8_t* data, std::size_t size, PictureHeader& header,
                       std::string& reason);

// Decodes the whole file. On failure picture is left empty and reason says why.
bool decodePicture(const std::uint8_t* data, std::size_t size, Picture& picture, std::string& reason);
