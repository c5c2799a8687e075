// gfxcut's settings: one field for each option of its command line.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* usageLine =
    "syntax: GFXCUT [-a] [-m MODE] [-x MULX] [-y MULY] source.dib target.bin < script.txt";

// What the target holds: -f bin, -f c, -f asm, -f sdas (SDCC's assembler) or -f scr (a loading screen).
enum class OutputFormat { bin, c, asm_, sdas, scr };

// How the target's bytes are compressed: -c zx0, or not at all.
enum class Compression { none, zx0 };

struct ConverterSettings {
    std::int32_t mode = 0;                    // -m: 0 packs two pixels a byte, 1 four, 2 eight
    std::int32_t MULX = 2;                    // -x: bytes of a packed row per horizontal script unit
    std::int32_t MULY = 2;                    // -y: picture rows per vertical script unit
    bool appendOutput = false;                // -a: append to the target instead of replacing it
    std::int32_t penColours[16] = {};         // -p: the firmware colour (0-26) of each pen, in pen order
    std::int32_t penCount = 0;                // -p: how many pens -p names; 0 without -p (indices are pens)
    std::string penListFault;                 // -p: why the list cannot be read, reported by checkSettings
    std::int32_t transparentPen = -1;         // -t: the pen written as a mask; -1 without -t
    const char* transparentPenText = nullptr; // -t as given, for the message about it
    bool zigZag = false;                      // -z: every second line of a block runs right to left
    OutputFormat format = OutputFormat::bin;  // -f: raw bytes, a C source or Z80 assembler
    const char* formatText = nullptr;         // -f as given; checked with the other values
    Compression compression = Compression::none; // -c: ZX0 streams instead of the bytes
    const char* compressionText = nullptr;       // -c as given; checked with the other values
    bool amsdosHeader = false;                   // -H: the screen file starts with an AMSDOS header
    const char* listingPath = nullptr; // -l: the manifest (C header or assembler include) of a raw output
    const char* previewPath = nullptr; // -r: a PNG picture of the cut blocks
    bool quiet = false;                // -q: no warnings on standard error
    bool showHelp = false;             // --help
    bool showVersion = false;          // --version
    const char* penList = nullptr;     // -p as given, for the messages about it
    const char* sourcePath = nullptr;  // first positional argument
    const char* targetPath = nullptr;  // second positional argument
};
