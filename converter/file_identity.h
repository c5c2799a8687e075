// Which file a path or a stream is, so that gfxcut writes over none of its inputs.
#pragma once

#include <cstdio>

// Whether two paths name the same file: the files themselves compared (device and inode, or the volume and
// file index on Windows), so that links and "./" spellings count; two paths of which neither exists yet
// are compared as whole absolute paths.
bool sameFile(const char* first, const char* second);

// Whether the script is the file at path: standard input redirected from it.
bool scriptIsFile(std::FILE* script, const char* path);

// Whether the script comes from a terminal.
bool fromTerminal(std::FILE* script);
