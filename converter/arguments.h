// gfxcut's argument scan: the command line into its settings.
#pragma once

#include "converter_settings.h"

#include <string>

// Scans the command line (program name first) into settings. Returns the usage error ("unknown option -o",
// "missing the target path"), or empty.
std::string scanArguments(int argc, const char* const* argv, ConverterSettings& settings);
