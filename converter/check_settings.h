// gfxcut's settings checks: the values of the options, against each other and the mode.
#pragma once

#include "converter_settings.h"

#include <string>

// The reason the settings cannot be used (mode or multiplier out of range), or empty.
std::string checkSettings(const ConverterSettings& settings);
