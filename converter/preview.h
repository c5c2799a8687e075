// The preview (-r): the cut blocks drawn back from the output bytes, and its PNG.
#pragma once

#include "converter_settings.h"
#include "converter_state.h"

#include <cstdint>
#include <string>
#include <vector>

// The preview's pixels: a pen each, or previewGap between the blocks.
constexpr unsigned char previewGap = 255;
struct PreviewPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<unsigned char> pens; // row by row, top row first
    // The colour (0xRRGGBB) of each pen that is a palette index of the picture (no -p), or empty.
    std::vector<std::uint32_t> palette;
};

// Draws the cut blocks back from outputBuffer (masks, zig-zag and line order undone), each command's grid
// below the last, one pixel between blocks, every screen pixel as wide as the mode shows it and two high.
// Without -p the pens take the source picture's palette colours. Returns why it cannot (too large), or
// empty.
std::string drawPreview(const Converter& converter, const ConverterSettings& settings,
                        PreviewPicture& preview);

// The red, green and blue of a firmware colour (0-26).
void firmwareColourRgb(std::int32_t colour, unsigned char* rgb);

// The preview as a PNG file's bytes, in the -p colours, the picture's own palette colours, or the default
// inks for pens neither gives.
std::string encodePreview(const PreviewPicture& preview, const ConverterSettings& settings,
                          std::vector<unsigned char>& png);
