// Reading the source picture: every pixel becomes a pen, every row is packed into the packed picture.
#pragma once

#include "converter_settings.h"
#include "converter_state.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The pen a pixel of colour 0xAARRGGBB becomes under -p: the pen whose firmware colour is nearest by
// squared RGB distance, the lowest of equally near ones; transparentPen for alpha 0 when -t gives one.
std::int32_t nearestPen(const ConverterSettings& settings, std::uint32_t colour);

// The largest source file read whole (every picture but the plain 8-bit BMP is).
constexpr long maximumSourceBytes = 64L << 20;

// Reads the picture from the start of source and packs all its rows into packedPicture: a BMP (1, 4 or 8
// bits with their palette indices as pens; 16, 24 or 32 bits) or a PNG (with a palette, its indices as
// pens; grey or colour). Without -p (settings.penCount 0) only indexed pictures are taken; with it every
// pixel becomes its nearest pen. Returns why the source cannot be used (naming settings.sourcePath), or
// empty.
std::string readSourcePicture(Converter& converter, const ConverterSettings& settings, std::FILE* source);
