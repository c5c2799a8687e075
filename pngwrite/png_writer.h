// The one PNG writer: a picture's pixels in, the bytes of a PNG file out, for every program that writes one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encode width x height pixels, row by row from the top, each 0xRRGGBB (the top byte is ignored), as the
// bytes of a PNG file in png. A picture of at most 256 colours is written with a palette at the smallest
// depth that holds them (1, 2, 4 or 8 bits a pixel), any other as 8-bit RGB: the pixels read back are the
// same either way. Returns an empty string, or why the picture could not be encoded.
std::string encodePng(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                      std::vector<unsigned char>& png);

// Encode width x height palette indices, row by row from the top, as a palette PNG whose entry n is
// palette[n] (0xRRGGBB), at the smallest depth that holds count entries: the order of the palette is kept,
// so a reader that takes indices as pens gets pen n where index n was. Every index must be below count
// (1 to 256). Without libpng the picture is written as 8-bit RGB of the same colours.
std::string encodeIndexedPng(const std::uint8_t* indices, std::int32_t width, std::int32_t height,
                             const std::uint32_t* palette, int count, std::vector<unsigned char>& png);

// The same, written to path; nothing is left at path unless the whole file was written.
std::string writePng(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                     const std::string& path);
