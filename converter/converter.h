// gfxcut's settings, its fixed buffers and the operations of a run: argument scan, packing, cut script.
#pragma once

#include "firmware_colours.h"
#include "format_text.h"
#include "screen_mode.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The fixed sizes of the converter's storage; the input is checked against them.
constexpr int packedPictureRows = 1024;
constexpr int packedRowBytes = 256;
constexpr int outputBufferSize = 65536;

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
    std::int32_t uniqueBlocks = 0;            // -u: 1, each distinct block written once; -U: 2, flips too
    const char* indexPath = nullptr;          // -i: the index file of -u or -U beside a raw target
    bool mirrorCopies = false;                // -M: each block followed by its mirror
    bool shiftCopies = false;                 // -s: each block followed by its copies shifted right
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

// One cut command as the outputs describe it: its name and the shape of its blocks in the output.
struct CutRecord {
    std::string name;            // given on the script line, or empty: the target's base name and the line
    std::int32_t line = 0;       // script line
    std::int32_t width = 0;      // screen bytes of one line of a block
    std::int32_t height = 0;     // lines of a block
    std::int32_t blockBytes = 0; // output bytes of a block: width x height, twice that with masks
    std::int32_t count = 0;      // blocks
    std::int32_t offset = 0;     // of the first block in outputBuffer
    std::int32_t across = 0;     // the blocks' grid, for the preview
    std::int32_t topLine = 0;    // the first block's top line in the picture
    std::int32_t firstByte = 0;  // the first block's left byte in a line
    bool beyondPicture = false;  // some block takes zero bytes past the picture's own size
    // Where the block's m-th line lies, counted from the block's top line; -1 outside the block.
    std::vector<std::int32_t> lineRows;
    // -c with -f c, asm or sdas: the blocks' bytes as one ZX0 stream, and its in-place margin.
    std::vector<unsigned char> stream;
    std::int32_t streamDelta = 0;
    // Output bytes from one block to the next: blockBytes, or the block and its copies under -M and -s.
    std::int32_t stride = 0;
    std::int32_t mirrorOffset = 0;  // -M: where a block's mirror starts after the block's own start
    std::int32_t shiftedWidth = 0;  // -s: screen bytes of a line of a shifted copy (width + 1)
    std::int32_t shiftedBytes = 0;  // -s: output bytes of a shifted copy
    std::int32_t firstUnique = 0;   // -u, -U: the number of the cut's first block among the run's
    std::vector<unsigned char> index; // -u, -U: every block the command cut, as its index byte
};

// Everything one run works on. A run, or a test, starts from a zero-filled one.
struct Converter {
    unsigned char packTable[256] = {};
    unsigned char packedPicture[packedPictureRows][packedRowBytes] = {}; // top row first
    // The source rows are read here one at a time, then the cut bytes are collected here.
    unsigned char outputBuffer[outputBufferSize] = {};
    std::int32_t outputPosition = 0; // bytes collected so far
    std::int32_t scriptCommands = 0; // cut command lines of the script read last
    std::int32_t pictureWidth = 0;   // the size of the source picture last read, in pixels
    std::int32_t pictureHeight = 0;
    // -t: each packed byte's mask byte (ones on the transparent pen's pixels) and its data byte (that
    // pen written as pen 0); built by buildMaskTables.
    unsigned char maskBytes[256] = {};
    unsigned char dataBytes[256] = {};
    // The size of the picture itself inside packedPicture, set by readSourcePicture: past it lie zeros.
    std::int32_t pictureBytes = packedRowBytes; // packed bytes a row
    std::int32_t pictureRows = packedPictureRows;
    std::vector<CutRecord> cuts; // the cut commands that copy bytes, in script order
    // -c with -f bin or scr: the whole output as one ZX0 stream (empty for no bytes), its in-place margin.
    std::vector<unsigned char> targetStream;
    std::int32_t targetStreamDelta = 0;
    std::vector<std::string> warnings; // for standard error, each naming its script line or file
    // Colours of a picture without a palette already met under -p, and their pens: real pictures hold few
    // colours, so most pixels are found here. Emptied by every source read.
    static constexpr std::uint32_t colourCacheSize = 4096;
    std::uint32_t cachedColour[colourCacheSize] = {};
    unsigned char cachedPen[colourCacheSize] = {};
    bool cacheUsed[colourCacheSize] = {};
    // The source file's buffer: rows are read one at a time, and a large buffer keeps that from costing a
    // system call every few rows.
    char sourceBuffer[1 << 16] = {};
};

// How a run ended: empty when it went well; else the line for standard output (reportError adds "!") and,
// when there is more to say, a line for standard error (why a file cannot be opened, how to give a script).
struct RunFailure {
    std::string line;
    std::string detail;
};

// Scans the command line (program name first) into settings. Returns the usage error ("unknown option -o",
// "missing the target path"), or empty.
std::string scanArguments(int argc, const char* const* argv, ConverterSettings& settings);

// The reason the settings cannot be used (mode or multiplier out of range), or empty.
std::string checkSettings(const ConverterSettings& settings);

// Packed bytes of a row of width pixels in mode; 0 for a mode that packs nothing.
std::int32_t packedRowLength(std::int32_t mode, std::int32_t width);

// Fills packTable with the bit rearrangement of mode 0 or 1; other modes do not use it.
void buildPackTable(Converter& converter, std::int32_t mode);

// Packs count pixels into destination, leftmost pixels first; an incomplete last group is filled with
// zero pixels. Writes nothing for a mode other than 0, 1 and 2.
void packRow(const Converter& converter, std::int32_t mode, const unsigned char* pixels, std::int32_t count,
             unsigned char* destination);

// The pens of the pixels in one packed byte of mode 0, 1 or 2, leftmost first: 2, 4 or 8 of them.
// packTable must have been built for mode.
void unpackByte(const Converter& converter, std::int32_t mode, unsigned char byte, unsigned char* pens);

// The packed byte of one group of 2, 4 or 8 pens, leftmost first (packTable built for mode).
unsigned char packGroup(const Converter& converter, std::int32_t mode, const unsigned char* pens);

// Fills maskBytes and dataBytes for the transparent pen of mode (packTable built for mode).
void buildMaskTables(Converter& converter, std::int32_t mode, std::int32_t transparentPen);

// The pen a pixel of colour 0xAARRGGBB becomes under -p: the pen whose firmware colour is nearest by
// squared RGB distance, the lowest of equally near ones; transparentPen for alpha 0 when -t gives one.
std::int32_t nearestPen(const ConverterSettings& settings, std::uint32_t colour);

// The largest source file read whole (every picture but the plain 8-bit BMP is).
constexpr long maximumSourceBytes = 64L << 20;

// Reads the picture from the start of source and packs all its rows into packedPicture: a BMP (1, 4 or 8
// bits with their palette indices as pens; 16, 24 or 32 bits) or a PNG (with a palette, its indices as
// pens; grey or colour). Without -p (settings.penCount 0) only indexed pictures are taken; with it every
// pixel becomes its nearest pen. Returns why the source cannot be used (naming settings.sourcePath), or
// empty.
std::string readSourcePicture(Converter& converter, const ConverterSettings& settings, std::FILE* source);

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

// -u, -U, -M, -s: rewrites the cut blocks in outputBuffer as the game takes them: each distinct block once
// with an index of every cut block, each followed by its mirror and its shifted copies. Returns why it
// cannot (blocks of different sizes under -u, more distinct blocks than the index numbers, output beyond
// the buffer), or empty. Does nothing without those options.
std::string makeBlockCopies(Converter& converter, const ConverterSettings& settings);

// The whole run after a good argument scan: check the settings and that no output is one of the inputs or
// another output, pack the source, run the script, write the target. A script from a terminal that holds
// no cut command writes nothing (the target path was most likely meant as the script). Returns how it
// failed, or an empty line when all went well.
RunFailure runConverter(Converter& converter, const ConverterSettings& settings, std::FILE* script);

// The identifier made of the target's base name (letters, digits, underscores), for default names.
std::string targetBaseName(const char* targetPath);

// Gives every cut a name (the target's base name and its line where the script gives none) and checks the
// names for C and assembler: identifiers, no reserved word, none defined twice, also not by earlierText,
// the target's content before an appending run. Returns the first fault, naming its line, or empty.
std::string nameCuts(Converter& converter, const ConverterSettings& settings, const std::string& earlierText);

// The output bytes that an earlier C or assembler fragment in earlierText holds (0 without one).
std::int32_t earlierOutputBytes(const std::string& earlierText);

// The -p list as "0,26": the firmware colours, pen 0 first.
std::string penListText(const ConverterSettings& settings);

// The palette an earlier C or assembler fragment in earlierText holds for this target, as "0,26", or empty.
std::string earlierPaletteList(const ConverterSettings& settings, const std::string& earlierText);

// Whether earlierText already holds the palette arrays of this target.
bool earlierHasPalette(const ConverterSettings& settings, const std::string& earlierText);

// Appends to text the C source (-f c) or assembler (-f asm) of the cut blocks: constants and one array per
// cut, the palette when withPalette, and an end line. Offsets count from firstOffset.
void writeSource(const Converter& converter, const ConverterSettings& settings, std::int32_t firstOffset,
                 bool withPalette, std::string& text);

// Appends to text the manifest (-l) of a raw target: the constants of every cut, and the palette when
// withPalette; a C header or an assembler include by the listing's extension.
void writeManifest(const Converter& converter, const ConverterSettings& settings, std::int32_t firstOffset,
                   bool withPalette, std::string& text);

// The preview's pixels: a pen each, or previewGap between the blocks.
constexpr unsigned char previewGap = 255;
struct PreviewPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<unsigned char> pens; // row by row, top row first
};

// Draws the cut blocks back from outputBuffer (masks, zig-zag and line order undone), each command's grid
// below the last, one pixel between blocks, every screen pixel as wide as the mode shows it and two high.
// Returns why it cannot (too large), or empty.
std::string drawPreview(const Converter& converter, const ConverterSettings& settings,
                        PreviewPicture& preview);

// The red, green and blue of a firmware colour (0-26).
void firmwareColourRgb(std::int32_t colour, unsigned char* rgb);

// The preview as a PNG file's bytes, in the -p colours or the default inks.
std::string encodePreview(const PreviewPicture& preview, const ConverterSettings& settings,
                          std::vector<unsigned char>& png);

// -f scr: puts the packed picture's top-left 80 bytes by 200 lines into outputBuffer in the screen's line
// order (16384 bytes). Returns why the picture cannot be a screen (larger than the mode's screen, naming
// the sizes), or empty; a smaller picture adds a warning and leaves pen 0 around it.
std::string buildLoadingScreen(Converter& converter, const ConverterSettings& settings);

// -c zx0: compresses the output, the whole of it for -f bin and scr (targetStream), each cut's blocks on
// their own for -f c, asm and sdas (CutRecord::stream). Does nothing without -c.
void compressOutput(Converter& converter, const ConverterSettings& settings);

// The AMSDOS header (-H) of the target's bytes: why the target's name cannot be one, or empty.
std::string buildTargetHeader(const Converter& converter, const ConverterSettings& settings,
                              unsigned char* header);
