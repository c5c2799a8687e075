// -p auto in a run: the source's colours read, the palette chosen and reported; the colours of a decoded
// picture for dithering (-d).
#pragma once

#include "converter_settings.h"
#include "picture.h"

#include <cstdint>
#include <string>
#include <vector>

// Every pixel's colour, 0xAARRGGBB: an indexed picture's through its palette (pixels an RLE picture skips
// are its palette's entry 0).
std::vector<std::uint32_t> pictureColours(const Picture& picture);

// -p auto (and -p plus, of the Plus's 4096 colours): reads the source, chooses its pens' firmware colours
// into settings (penColours, penCount) and adds the warning line that names them. Returns why it cannot (the
// source unreadable, more firmware colours than the mode holds without -d), or empty.
std::string chooseSourcePalette(ConverterSettings& settings, std::vector<std::string>& warnings);
