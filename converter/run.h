// The order of a gfxcut run: settings, source, script, outputs.
#pragma once

#include "converter_settings.h"
#include "converter_state.h"

#include <cstdio>
#include <string>

// How a run ended: empty when it went well; else the line for standard output (reportError adds "!") and,
// when there is more to say, a line for standard error (why a file cannot be opened, how to give a script).
struct RunFailure {
    std::string line;
    std::string detail;
};

// The whole run after a good argument scan: check the settings and that no output is one of the inputs or
// another output, pack the source, run the script, write the target. A script from a terminal that holds
// no cut command writes nothing (the target path was most likely meant as the script). Returns how it
// failed, or an empty line when all went well.
RunFailure runConverter(Converter& converter, const ConverterSettings& settings, std::FILE* script);
