// gfxcut's argument scan: the command line into its settings.
#pragma once

#include "converter_settings.h"

#include <string>

// The letters of every option that takes a value: written against it ("-m0") it is split off first
// (splitAttachedValues in main).
constexpr const char* valueOptionLetters = "mxyptflrcSid";

// Scans the command line (program name first) into settings. Returns the usage error ("unknown option -o",
// "missing the target path"), or empty.
std::string scanArguments(int argc, const char* const* argv, ConverterSettings& settings);
