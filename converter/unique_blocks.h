// Finding the distinct blocks of a run, and which of them, turned how, every cut block is.
#pragma once

#include <cstdint>
#include <vector>

// The index byte of a block under -U: the unique block's number in bits 0-5, bit 7 when the block is that
// unique block mirrored left to right, bit 6 when it is flipped top to bottom (both bits: turned half round;
// the two flips give the same block in either order). Under -u the whole byte is the number.
constexpr unsigned char indexMirrorBit = 0x80;
constexpr unsigned char indexFlipBit = 0x40;
constexpr std::int32_t uniqueNumbersWithFlips = 64;
constexpr std::int32_t uniqueNumbersPlain = 256;

// How one cut block is made from a unique block.
struct BlockMatch {
    std::int32_t unique = 0; // the unique block's number, in the order the blocks were first met
    bool mirrored = false;   // pixels of every line reversed
    bool flipped = false;    // lines in reverse order
};

// The distinct blocks among blocks (pens as decodeBlock gives them, lines of lineWidth pens each): a block
// equal to an earlier one, or with flips to a mirror, a flip or both of one, is that block; of several
// ways, the first of as it is, mirrored, flipped, both. Fills firstOf with the place in blocks of each
// unique block and returns every block's match.
std::vector<BlockMatch> findUniqueBlocks(const std::vector<std::vector<unsigned char>>& blocks,
                                         std::int32_t lineWidth, bool flips,
                                         std::vector<std::int32_t>& firstOf);

// The index byte of a match (see indexMirrorBit).
unsigned char indexByte(const BlockMatch& match);
