// The screen byte layouts of modes 0, 1 and 2: pens packed into bytes and back, masks of a pen.
#pragma once

#include "converter_state.h"

#include <cstdint>

// Packed bytes of a row of width pixels in mode; 0 for a mode that packs nothing.
std::int32_t packedRowLength(std::int32_t mode, std::int32_t width);

// Fills packTable with the bit rearrangement of mode 0 or 1; other modes do not use it.
void buildPackTable(Converter& converter, std::int32_t mode);

// Packs count pixels into destination, leftmost pixels first; an incomplete last group is filled with
// zero pixels. Writes nothing for a mode other than 0, 1 and 2.
void packRow(const Converter& converter, std::int32_t mode, const unsigned char* pixels, std::int32_t count,
             unsigned char* destination);

// The pens of the pixels in one packed byte of mode 0, 1 or 2, leftmost first: 2, 4 or 8 of them.
// packTable must have been built for mode.
void unpackByte(const Converter& converter, std::int32_t mode, unsigned char byte, unsigned char* pens);

// The packed byte of one group of 2, 4 or 8 pens, leftmost first (packTable built for mode).
unsigned char packGroup(const Converter& converter, std::int32_t mode, const unsigned char* pens);

// Fills maskBytes and dataBytes for the transparent pen of mode (packTable built for mode).
void buildMaskTables(Converter& converter, std::int32_t mode, std::int32_t transparentPen);
