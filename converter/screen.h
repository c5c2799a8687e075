// The loading screen (-f scr): the CPC's 16 KiB screen memory in its own line order, and the AMSDOS header
// (-H) that lets a disc load it at &C000.
#pragma once

#include <cstdint>
#include <string>

// The screen at &C000: 200 lines of 80 bytes, line y at (y mod 8) x 2048 + (y div 8) x 80; the last 48
// bytes of each 2 KiB block are not shown and stay zero.
constexpr std::int32_t screenBytes = 16384;
constexpr std::int32_t screenLineBytes = 80;
constexpr std::int32_t screenLines = 200;
constexpr std::uint16_t screenAddress = 0xC000;

constexpr std::int32_t screenLineOffset(std::int32_t y) {
    return (y % 8) * 2048 + (y / 8) * screenLineBytes;
}

// Fills screen (screenBytes) from rows, screenLineBytes bytes each, rowStride apart: the rows given land at
// their lines, every other byte is zero.
void buildScreen(const unsigned char* rows, std::int32_t rowStride, std::int32_t rowCount,
                 unsigned char* screen);

// The AMSDOS header of a binary file: 128 bytes.
constexpr std::int32_t amsdosHeaderBytes = 128;

// The 11 characters of an AMSDOS name (8 of name, 3 of extension, upper case, padded with spaces) made of
// the base name of path. Returns why it cannot be one (too long, an empty name, a character a CPC disc
// does not take), naming path, or empty.
std::string amsdosName(const char* path, char* name);

// Fills header for a binary file (type 2) of length bytes named name (11 characters) that loads at load and
// starts at entry: user 0 (byte 0), name (1-11), type (18), load address (21-22), length (24-25 and 64-66),
// entry (26-27), the sum of bytes 0-66 (67-68); every field little-endian, every other byte zero.
void buildAmsdosHeader(const char* name, std::uint32_t length, std::uint16_t load, std::uint16_t entry,
                       unsigned char* header);
