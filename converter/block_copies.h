// The cut blocks rewritten as a game takes them: distinct blocks with their index, mirrored and shifted
// copies (-u, -U, -M, -s).
#pragma once

#include "converter_settings.h"
#include "converter_state.h"

#include <string>

// Rewrites the cut blocks in outputBuffer: each distinct block once with an index of every cut block (-u,
// -U), each followed by its mirror (-M) and its shifted copies (-s). Returns why it cannot (blocks of
// different sizes under -u, more distinct blocks than the index numbers, output beyond the buffer), or
// empty. Does nothing without those options.
std::string makeBlockCopies(Converter& converter, const ConverterSettings& settings);
