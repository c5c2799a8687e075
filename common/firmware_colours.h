// The 27 firmware colours, the -p list of pens' colours and the nearest pen to any colour: gfxcut's -p and
// mapimport's -p read the list and match pixels to pens the same way.
#pragma once

#include <cstdint>
#include <string>

// The colour of firmware colour number (0-26) as 0xRRGGBB: number = 9 green + 3 red + blue, each level
// 0, 128 or 255.
constexpr std::uint32_t firmwareColour(std::int32_t number) {
    constexpr std::uint32_t levels[3] = {0, 128, 255};
    const std::uint32_t red = levels[number / 3 % 3];
    const std::uint32_t green = levels[number / 9 % 3];
    const std::uint32_t blue = levels[number % 3];
    return red << 16 | green << 8 | blue;
}

// Squared RGB distance between two 0x..RRGGBB colours; the top byte is not looked at.
inline std::int32_t colourDistance(std::uint32_t a, std::uint32_t b) {
    std::int32_t sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::int32_t d =
            static_cast<std::int32_t>((a >> shift) & 255) - static_cast<std::int32_t>((b >> shift) & 255);
        sum += d * d;
    }
    return sum;
}

// The pen (0 to count - 1) whose firmware colour is nearest to colour by squared RGB distance, the lowest
// of equally near ones; 0 when count is 0.
inline std::int32_t nearestFirmwarePen(const std::int32_t* penColours, std::int32_t count,
                                       std::uint32_t colour) {
    std::int32_t best = 0;
    std::int32_t bestDistance = 0x7FFFFFFF;
    for (std::int32_t pen = 0; pen < count; ++pen) {
        const std::int32_t distance = colourDistance(colour, firmwareColour(penColours[pen]));
        if (distance < bestDistance) {
            best = pen;
            bestDistance = distance;
        }
    }
    return best;
}

// Reads a -p list, firmware colours separated by commas, into colours (room for 16) and count. Returns
// why it is not a list of 1 to 16 colours from 0 to 26, or empty.
inline std::string readPenList(const char* text, std::int32_t* colours, std::int32_t& count) {
    count = 0;
    const std::string list = text;
    std::string invalid =
        "invalid pen list \"" + list + "\" (-p takes firmware colours 0 to 26, separated by commas)";
    if (*text == '\0') {
        return "empty pen list (-p takes firmware colours 0 to 26, separated by commas)";
    }
    for (const char* cursor = text;; ++cursor) {
        if (*cursor < '0' || *cursor > '9') {
            return invalid;
        }
        const char* start = cursor;
        std::int32_t colour = 0;
        while (*cursor >= '0' && *cursor <= '9' && colour <= 26) {
            colour = colour * 10 + (*cursor++ - '0');
        }
        if (colour > 26) {
            while (*cursor >= '0' && *cursor <= '9') {
                ++cursor;
            }
            return "invalid firmware colour " + std::string(start, cursor) + " in -p " + list +
                   " (colours are 0 to 26)";
        }
        if (count == 16) {
            return "pen list " + list + " names more than 16 pens";
        }
        colours[count++] = colour;
        if (*cursor == '\0') {
            return {};
        }
        if (*cursor != ',') {
            return invalid;
        }
    }
}
