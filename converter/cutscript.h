// The cut script: its numbers, its commands, and the blocks each command copies.
#pragma once

#include "converter_settings.h"
#include "converter_state.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Reads one number of a cut command at cursor and moves the cursor past it and its one separator.
std::int32_t readScriptNumber(const char*& cursor);

// The six numbers of a cut command, in the order they are written.
struct CutCommand {
    std::int32_t blockX;      // MULX bytes
    std::int32_t blockY;      // MULY lines
    std::int32_t blockWidth;  // MULX bytes; 0 or negative takes the lines in Gray order
    std::int32_t blockHeight; // MULY lines; negative copies every block bottom to top
    std::int32_t blocksAcross;
    std::int32_t blocksDown;
};

// Appends the blocks of one command to outputBuffer, masked and zig-zagged as settings ask, and describes
// them in record (count 0 when they hold no byte). Returns what is wrong (a block outside the packed
// picture, output beyond the buffer), or empty.
std::string runCutCommand(Converter& converter, const ConverterSettings& settings, const CutCommand& command,
                          CutRecord& record);

// Reads the script to its end and collects the blocks of all its commands in outputBuffer. Returns the
// first fault, naming its line, or empty.
std::string runCutScript(Converter& converter, const ConverterSettings& settings, std::FILE* script);
