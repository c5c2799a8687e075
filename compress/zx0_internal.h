// The compressor's inner parts, shared by its source files and its tests: blocks, bit costs, the writer.
#pragma once

#include <bit>
#include <cstddef>
#include <string>
#include <vector>

// What a stream says, block by block.
enum class Zx0BlockKind { literals, repeat, match };

struct Zx0Block {
    Zx0BlockKind kind = Zx0BlockKind::literals;
    std::size_t length = 0;
    std::size_t offset = 0; // match: the new offset; repeat: the last offset it reuses
};

// Limits of the format as we write it: offsets reach 32640 bytes back; no block is longer than 65535 bytes,
// which the Z80 routines count in one 16-bit register (but for a literal run that nothing can break: more
// than 65535 bytes without two bytes repeating within 32640 bytes).
constexpr std::size_t zx0MaxOffset = 32640;
constexpr std::size_t zx0MaxLength = 65535;

// Bits of an Elias gamma code of value (at least 1): one stop bit and two bits per bit below the top one.
inline unsigned zx0GammaBits(std::size_t value) {
    return 2 * static_cast<unsigned>(std::bit_width(value)) - 1;
}

// Bits of a match's offset: its high part as a gamma code and the byte of its low seven bits (whose last bit
// belongs to the length that follows).
inline unsigned zx0OffsetBits(std::size_t offset) {
    return zx0GammaBits((offset - 1) / 128 + 1) + 7;
}

// Bits of the end marker: the new-offset flag and the gamma code of 256.
constexpr unsigned zx0EndBits = 18;

// Writes the blocks of data as a stream (the first must be literals, literals never follow literals, a
// repeat only follows literals) and ends it.
std::vector<unsigned char> writeZx0Blocks(const unsigned char* data, const std::vector<Zx0Block>& blocks);

// Bits the blocks take in a stream, the end marker included; bytes are these bits rounded up to whole bytes.
std::size_t zx0StreamBits(const std::vector<Zx0Block>& blocks);

// The in-place margin of a stream that decodes to outputSize bytes (it must decode).
std::size_t zx0InPlaceMargin(const std::vector<unsigned char>& stream, std::size_t outputSize);

// Parses data into the blocks of its shortest stream.
std::vector<Zx0Block> parseZx0(const unsigned char* data, std::size_t size);
