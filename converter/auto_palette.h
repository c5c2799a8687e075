// A palette chosen for the art (-p auto): the firmware colours that bring a picture's pixels nearest to
// their own colours, median cut for comparison, and the pens of a picture dithered over a palette (-d).
#pragma once

#include "converter_settings.h"

#include <cstdint>
#include <vector>

// One colour of a picture (0x..RRGGBB) and how many pixels have it.
struct ColourCount {
    std::uint32_t colour = 0;
    std::uint64_t count = 0;
};

// The picture's distinct colours, in increasing colour order; pixels whose alpha is 0 are left out when
// skipTransparent.
std::vector<ColourCount> colourHistogram(const std::uint32_t* colours, std::size_t pixels,
                                         bool skipTransparent);

// The total squared RGB error of every pixel against the nearest of the firmware colours chosen.
std::uint64_t paletteError(const std::vector<ColourCount>& histogram,
                           const std::vector<std::int32_t>& chosen);

// At most maxPens firmware colours (0-26) with the least paletteError: every choice tried for up to 4
// pens; for more, the better of a greedy choice and median cut, each improved by swapping one colour at a
// time while that lowers the error (never worse than medianCutPalette). Only colours some pixel is
// nearest to are kept, most used first (ties: the lower firmware number). Deterministic.
std::vector<std::int32_t> choosePalette(const std::vector<ColourCount>& histogram, std::int32_t maxPens);

// Median cut into maxPens boxes (each split across its widest channel at the pixels' median), each box's
// mean colour taken to its nearest firmware colour; duplicates once. The yardstick for choosePalette.
std::vector<std::int32_t> medianCutPalette(const std::vector<ColourCount>& histogram, std::int32_t maxPens);

// The mean colours (0xRRGGBB) of median cut's boxes, at most maxColours of them.
std::vector<std::uint32_t> medianCutMeans(const std::vector<ColourCount>& histogram, std::int32_t maxColours);

// How many firmware colours the picture's pixels are nearest to.
std::int32_t nearestFirmwareColourCount(const std::vector<ColourCount>& histogram);

// The pen of every pixel (width x height colours 0xAARRGGBB, top row first) over the firmware colours of
// the pens, dithered; alpha 0 pixels become transparentPen when it is 0 or more, and pass no error on.
// The pens' colours are 0xRRGGBB, and only pens from firstPen on are taken (1 for Plus sprites).
std::vector<unsigned char> ditherPens(const std::uint32_t* colours, std::int32_t width, std::int32_t height,
                                      const std::uint32_t* penColours, std::int32_t firstPen,
                                      std::int32_t penCount, Dithering dithering,
                                      std::int32_t transparentPen);
