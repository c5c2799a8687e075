// The CPC Plus: its hardware sprites (-m plus) and its palette of 4096 colours (-p plus), as its ASIC
// takes them.
#pragma once

#include "auto_palette.h"
#include "converter_settings.h"
#include "converter_state.h"

#include <cstdint>
#include <string>
#include <vector>

// A hardware sprite is 16 x 16 pixels, one byte each.
constexpr std::int32_t plusSpriteSide = 16;

// A Plus colour, red << 8 | green << 4 | blue (0-15 each), as 0xRRGGBB: each level n is n x 17.
std::uint32_t plusColourRgb(std::int32_t colour);

// The two bytes of a Plus colour in the palette registers (&6400 on), lower address first: red in the high
// four bits and blue in the low four of the first; green in the low four of the second, its high four 0.
void plusColourBytes(std::int32_t colour, unsigned char* bytes);

// At most maxColours Plus colours for the picture: median cut, its boxes' means then moved to the mean of
// the pixels nearest to each (ten rounds), each taken to the nearest of the 4096; only colours some pixel
// takes, most used first (ties: the lower colour). Deterministic.
std::vector<std::int32_t> choosePlusPalette(const std::vector<ColourCount>& histogram,
                                            std::int32_t maxColours);

// The pen (from firstPen to count - 1) whose Plus colour is nearest to colour by squared RGB distance, the
// lowest of equally near ones.
std::int32_t nearestPlusPen(const std::int32_t* colours, std::int32_t firstPen, std::int32_t count,
                            std::uint32_t colour);

// -m plus: every cut block must be a sprite, 16 x 16 pixels. Returns the first that is not, or empty.
std::string checkPlusSprites(const Converter& converter);

// Each pen's colour as 0xRRGGBB under the settings: the -p plus colours, else the firmware colours.
std::uint32_t penRgb(const ConverterSettings& settings, std::int32_t pen);
