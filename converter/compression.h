// gfxcut's compression (-c zx0) of the collected output.
#pragma once

#include "converter_settings.h"
#include "converter_state.h"

// -c zx0: compresses the output, the whole of it for -f bin and scr (targetStream), each cut's blocks on
// their own for -f c, asm and sdas (CutRecord::stream). Does nothing without -c.
void compressOutput(Converter& converter, const ConverterSettings& settings);
