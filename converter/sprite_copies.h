// Blocks as grids of pens and back to screen bytes, and the copies a game draws from them: the
// horizontal mirror and the copies shifted right by a pixel or more.
#pragma once

#include <cstdint>
#include <vector>

// How one block lies in the output: its size in screen bytes and lines, and how its bytes are written.
struct BlockShape {
    std::int32_t mode = 0;            // 0, 1 or 2: two, four or eight pixels a byte
    std::int32_t width = 0;           // screen bytes of a line
    std::int32_t height = 0;          // lines
    std::int32_t transparentPen = -1; // -t: each screen byte preceded by its mask byte; -1 without masks
    bool zigZag = false;              // -z: the 2nd, 4th, ... line runs right to left
};

// Output bytes of a block of this shape: width x height, twice that with masks.
std::int32_t blockShapeBytes(const BlockShape& shape);

// The pens of the pixels of one screen byte, leftmost first (2, 4 or 8 of them).
void unpackScreenByte(std::int32_t mode, unsigned char byte, unsigned char* pens);

// The screen byte of 2, 4 or 8 pens, leftmost first; only each pen's low 4, 2 or 1 bits count.
unsigned char packScreenByte(std::int32_t mode, const unsigned char* pens);

// A block as pens, line by line in the order the lines are written, each line from left to right:
// height lines of width x pixelsPerByte pens. Masks and zig-zag are undone: a masked pixel is the
// transparent pen.
std::vector<unsigned char> decodeBlock(const BlockShape& shape, const unsigned char* bytes);

// The bytes of a block of pens laid out as decodeBlock gives them; appends blockShapeBytes(shape) bytes.
void encodeBlock(const BlockShape& shape, const std::vector<unsigned char>& pens,
                 std::vector<unsigned char>& bytes);

// The block with the pixels of every line in reverse order.
std::vector<unsigned char> mirrorPens(const std::vector<unsigned char>& pens, std::int32_t lineWidth);

// The block with its lines in reverse order.
std::vector<unsigned char> flipPensVertically(const std::vector<unsigned char>& pens, std::int32_t lineWidth);

// The block moved right by shift pixels in a line widened by widen pixels: fill on the new pixels (shift of
// them on the left, the rest on the right).
std::vector<unsigned char> shiftPens(const std::vector<unsigned char>& pens, std::int32_t lineWidth,
                                     std::int32_t shift, std::int32_t widen, unsigned char fill);
