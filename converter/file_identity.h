// Which file a stream is, so that gfxcut writes over none of its inputs: the script as a file, a terminal.
// (Paths are compared by sameFile in common/output_files.h.)
#pragma once

#include <cstdio>

// Whether the script is the file at path: standard input redirected from it.
bool scriptIsFile(std::FILE* script, const char* path);

// Whether the script comes from a terminal.
bool fromTerminal(std::FILE* script);
