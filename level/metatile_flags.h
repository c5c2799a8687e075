// Metatile flags: up to eight named flags per metatile (solid, ladder, ...), kept in a small text file
// beside the tile description; their names, each metatile's bits, the file's text read and written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Flags a metatile may have: one byte, bit k for flag k.
constexpr int32_t flagLimit = 8;
// Metatiles that may carry flags: every value a map cell can hold.
constexpr int32_t flaggedMetatileLimit = 256;

struct MetatileFlags {
    std::vector<std::string> names;       // flag k's name, as the file's flags line gives them
    uint8_t bits[flaggedMetatileLimit]{}; // metatile m's flags, bit k = flag k
    bool operator==(const MetatileFlags&) const = default;
};

// The flags file of a description: its path with everything from its last '.' on replaced by ".flags",
// as the other names derived from it.
std::string flagsPathOf(const std::string& descriptionPath);

// Read a flags file's text: comment lines ('#' to the end of a line), blank lines, then the line
// "flags NAME ..." naming up to eight flags, then lines "METATILE NAME ...", each metatile at most once.
// On failure error is the line to print, naming the file (path), the line and the problem.
bool readMetatileFlags(const std::string& text, const std::string& path, MetatileFlags& flags,
                       std::string& error);

// Why name cannot follow names as the next flag (no flag name, named twice in any case, a ninth flag);
// empty when it can.
std::string flagNameProblem(const std::vector<std::string>& names, const std::string& name);

// The flags as a file's text: the flags line, then each metatile with a flag on, in order.
std::string metatileFlagsText(const MetatileFlags& flags);

// The names of the flags in bits, separated by spaces; "none" when no flag is on.
std::string flagNamesOf(const MetatileFlags& flags, uint8_t bits);

// A flag's name as the generated sources spell it: upper case.
std::string flagConstantName(const std::string& name);
