// Writing a bitmap as a PNG file, for the programs that make pictures without a window.
#pragma once

#include "graphics/graphics.h"

#include <string>

// Write the bitmap's red, green and blue to path as a PNG file. On failure the file is removed again, so
// no part of a picture is left behind, and the result is false.
bool writePngFile(const Bitmap& picture, const std::string& path);

// The bitmap's red, green and blue as the bytes of a PNG file, in png. Returns why it cannot be encoded, or
// empty.
std::string encodePngBytes(const Bitmap& picture, std::string& png);

// Whether a picture may be written to path without losing anything: nothing is there, an empty file, or a
// file that starts as a PNG file does. Otherwise error is the line to print, naming the file. A path that
// cannot be read is left to the write to report.
bool mayWritePngOver(const std::string& path, std::string& error);
