// The facts of the three screen modes, written once for the whole converter; the firmware colours are
// shared with mapimport (common/firmware_colours.h).
#pragma once

#include "firmware_colours.h"

#include <cstdint>

// -m plus: the CPC Plus's hardware sprites, one pixel a byte (its pen in the low four bits), as a mode of
// its own beside the three screen modes. A number of its own, far from the small ones a mistyped -m gives
// (those are refused by the settings check and pack nothing).
constexpr std::int32_t plusSpriteMode = 100;

// Pixels packed into one screen byte: 2, 4 or 8 in modes 0, 1 and 2, 1 in a Plus sprite; 0 for a mode that
// packs nothing.
constexpr std::int32_t pixelsPerByte(std::int32_t mode) {
    return mode == 0 ? 2 : mode == 1 ? 4 : mode == 2 ? 8 : mode == plusSpriteMode ? 1 : 0;
}

// The most pens a picture can have in mode: 16, 4 or 2; 16 in a Plus sprite (pen 0 transparent).
constexpr std::int32_t pensOfMode(std::int32_t mode) {
    return mode == 0 || mode == plusSpriteMode ? 16 : mode == 1 ? 4 : 2;
}

// How wide a screen pixel of mode is, in the narrowest pixels the screen shows (those of mode 2): 4, 2, 1.
constexpr std::int32_t pixelWidth(std::int32_t mode) {
    return mode == 0 ? 4 : mode == 1 ? 2 : 1; // a Plus sprite pixel at magnification 1 is a mode 2 pixel
}

// The gate array's colour number of each firmware colour.
constexpr unsigned char hardwareColours[27] = {0x54, 0x44, 0x55, 0x5C, 0x58, 0x5D, 0x4C, 0x45, 0x4D,
                                               0x56, 0x46, 0x57, 0x5E, 0x40, 0x5F, 0x4E, 0x47, 0x4F,
                                               0x52, 0x42, 0x53, 0x5A, 0x59, 0x5B, 0x4A, 0x43, 0x4B};
