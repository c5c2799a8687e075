// gfxcut's loading screen (-f scr) and its AMSDOS header (-H), built from the packed picture.
#pragma once

#include "converter_settings.h"
#include "converter_state.h"

#include <string>

// -f scr: puts the packed picture's top-left 80 bytes by 200 lines into outputBuffer in the screen's line
// order (16384 bytes). Returns why the picture cannot be a screen (larger than the mode's screen, naming
// the sizes), or empty; a smaller picture adds a warning and leaves pen 0 around it.
std::string buildLoadingScreen(Converter& converter, const ConverterSettings& settings);

// The AMSDOS header (-H) of the target's bytes: why the target's name cannot be one, or empty.
std::string buildTargetHeader(const Converter& converter, const ConverterSettings& settings,
                              unsigned char* header);
