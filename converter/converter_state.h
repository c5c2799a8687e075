// Everything one gfxcut run works on: the fixed buffers, the packed picture and the cut records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fixed sizes of the converter's storage; the input is checked against them.
constexpr int packedPictureRows = 1024;
constexpr int packedRowBytes = 256;
constexpr int outputBufferSize = 65536;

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
    std::int32_t mirrorOffset = 0;    // -M: where a block's mirror starts after the block's own start
    std::int32_t shiftedWidth = 0;    // -s: screen bytes of a line of a shifted copy (width + 1)
    std::int32_t shiftedBytes = 0;    // -s: output bytes of a shifted copy
    std::int32_t firstUnique = 0;     // -u, -U: the number of the cut's first block among the run's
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
    // Without -p the pens are the picture's palette indices: its palette's colours (0xAARRGGBB, as many as
    // it holds), which the preview draws them in. Empty under -p and for a picture without a palette.
    std::uint32_t sourcePalette[256] = {};
    std::int32_t sourcePaletteSize = 0;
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
