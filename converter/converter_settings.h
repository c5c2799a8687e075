// gfxcut's settings: one field for each option of its command line.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* usageLine =
    "syntax: GFXCUT [-a] [-m MODE] [-x MULX] [-y MULY] source.dib target.bin < script.txt";

// What the target holds: -f bin, -f c, -f asm, -f sdas (SDCC's assembler) or -f scr (a loading screen).
enum class OutputFormat { bin, c, asm_, sdas, scr };

// How -d spreads each pixel's colour error over its neighbours: not at all, Floyd-Steinberg, ordered 4 x 4.
enum class Dithering { none, floydSteinberg, ordered };

// How the target's bytes are compressed: -c zx0, or not at all.
enum class Compression { none, zx0 };

// The largest -x and -y: a script unit no wider or taller than any picture can be.
constexpr std::int32_t maximumMultiplier = 65535;

// One field per option, in the order the options are told; padding in the run's one record costs nothing.
struct ConverterSettings {                    // NOLINT(clang-analyzer-optin.performance.Padding)
    std::int32_t mode = 0;                    // -m: 0 packs two pixels a byte, 1 four, 2 eight
    std::int32_t MULX = 2;                    // -x: bytes of a packed row per horizontal script unit
    std::int32_t MULY = 2;                    // -y: picture rows per vertical script unit
    bool appendOutput = false;                // -a: append to the target instead of replacing it
    std::int32_t penColours[16] = {};         // -p: the firmware colour (0-26) of each pen, in pen order
    std::int32_t penCount = 0;                // -p: how many pens -p names; 0 without -p (indices are pens)
    std::string numberFault;                  // -m, -x, -y: a number out of range, for checkSettings
    std::string penListFault;                 // -p: why the list cannot be read, reported by checkSettings
    std::int32_t transparentPen = -1;         // -t: the pen written as a mask; -1 without -t
    const char* transparentPenText = nullptr; // -t as given, for the message about it
    bool zigZag = false;                      // -z: every second line of a block runs right to left
    std::int32_t uniqueBlocks = 0;            // -u: 1, each distinct block written once; -U: 2, flips too
    const char* indexPath = nullptr;          // -i: the index file of -u or -U beside a raw target
    bool mirrorCopies = false;                // -M: each block followed by its mirror
    bool shiftCopies = false;                 // -s: each block followed by its copies shifted right
    bool autoPalette = false;                 // -p auto: the pens' colours chosen for the picture
    bool plusSprites = false;                 // -m plus: CPC Plus hardware sprites (mode plusSpriteMode)
    bool plusPalette = false;                 // -p plus: the pens' colours chosen of the Plus's 4096
    std::int32_t plusColours[16] = {};        // -p plus: each pen's colour, red << 8 | green << 4 | blue
    Dithering dithering = Dithering::none;    // -d: fs, ordered or none
    const char* ditheringText = nullptr;      // -d as given; checked with the other values
    OutputFormat format = OutputFormat::bin;  // -f: raw bytes, a C source or Z80 assembler
    const char* formatText = nullptr;         // -f as given; checked with the other values
    Compression compression = Compression::none;   // -c: ZX0 streams instead of the bytes
    const char* compressionText = nullptr;         // -c as given; checked with the other values
    bool amsdosHeader = false;                     // -H: the screen file starts with an AMSDOS header
    OutputFormat screenSyntax = OutputFormat::bin; // -S: with -f scr, the screen as c, asm or sdas text
    const char* screenSyntaxText = nullptr;        // -S as given; checked with the other values
    const char* listingPath = nullptr; // -l: the manifest (C header or assembler include) of a raw output
    const char* previewPath = nullptr; // -r: a PNG picture of the cut blocks
    bool quiet = false;                // -q: no warnings on standard error
    bool showHelp = false;             // --help
    bool showVersion = false;          // --version
    const char* penList = nullptr;     // -p as given, for the messages about it
    const char* sourcePath = nullptr;  // first positional argument
    const char* targetPath = nullptr;  // second positional argument
};
