// Writing blocks as a ZX0 stream, counting their bits, and the compressor's entry point.
#include "zx0.h"
#include "zx0_internal.h"

namespace {

// Appends bits from the top of a byte that is placed in the stream when its first bit is written; bytes
// go in between as they come. After a match's low offset byte, the next bit goes into its lowest bit.
struct Writer {
    // The stream so far; literal bytes and offset bytes are pushed straight onto it, between the
    // bytes that collect flag and gamma bits.
    std::vector<unsigned char> bytes;
    // Index of the byte now taking bits, fixed when a fresh bit byte is pushed, so later literal
    // or offset bytes can follow it while it fills.
    std::size_t bitByte = 0;
    // The next bit to set in that byte, from 0x80 down; 0 means the next bit starts a new byte at
    // the current end of the stream.
    unsigned mask = 0;
    // Set after a match's low offset byte, whose lowest bit was left 0 by the shift, so the next
    // bit lands there instead of in the bit byte.
    bool intoLastByte = false;

    void bit(unsigned value) {
        if (intoLastByte) {
            intoLastByte = false;
            bytes.back() = static_cast<unsigned char>(bytes.back() | value);
            return;
        }
        if (mask == 0) {
            bitByte = bytes.size();
            bytes.push_back(0);
            mask = 0x80;
        }
        if (value != 0) {
            bytes[bitByte] = static_cast<unsigned char>(bytes[bitByte] | mask);
        }
        mask >>= 1;
    }

    void byte(unsigned value) { bytes.push_back(static_cast<unsigned char>(value)); }

    // Interlaced Elias gamma: for every bit below the highest set one, a 0 then that bit, then a
    // closing 1. For 5 (binary 101): 0,0 then 0,1 then 1. A value of 1 is the single bit 1.
    void gamma(std::size_t value, bool inverted) {
        std::size_t top = 1;
        while (top * 2 <= value) {
            top *= 2;
        }
        for (top >>= 1; top != 0; top >>= 1) {
            bit(0);
            const unsigned data = (value & top) != 0 ? 1 : 0;
            // Inverted data bits are taken only for the high part of match offsets and the end
            // marker.
            bit(inverted ? data ^ 1U : data);
        }
        bit(1);
    }
};

} // namespace

std::vector<unsigned char> writeZx0Blocks(const unsigned char* data, const std::vector<Zx0Block>& blocks) {
    Writer out;
    bool first = true;
    std::size_t position = 0;
    for (const Zx0Block& block : blocks) {
        switch (block.kind) {
        case Zx0BlockKind::literals:
            // Only the first block goes without the leading 0 flag; every later literal run writes
            // it.
            if (!first) {
                out.bit(0);
            }
            out.gamma(block.length, false);
            for (std::size_t i = 0; i < block.length; ++i) {
                out.byte(data[position + i]);
            }
            break;
        case Zx0BlockKind::repeat:
            // A 0 flag and a length, with no offset bits.
            out.bit(0);
            out.gamma(block.length, false);
            break;
        case Zx0BlockKind::match:
            out.bit(1);
            // The offset is split: the high part, (offset - 1) / 128 + 1, as inverted gamma, then
            // the low 7 bits stored as 127 minus them, shifted up one. For offset 300: 299 / 128 +
            // 1 = 3, 299 & 127 = 43, and (127 - 43) << 1 = 168.
            out.gamma((block.offset - 1) / 128 + 1, true);
            out.byte(static_cast<unsigned>((127 - ((block.offset - 1) & 127)) << 1));
            out.intoLastByte = true;
            // The length is written less one, and its first bit fills the offset byte's free
            // lowest bit.
            out.gamma(block.length - 1, false);
            break;
        }
        first = false;
        // Every kind of block advances through the source, so each literal run reads its bytes
        // from the right place.
        position += block.length;
    }
    // The end marker: a match flag followed by 256 as the inverted offset gamma.
    out.bit(1);
    out.gamma(256, true);
    return std::move(out.bytes);
}

// Counts the bits writeZx0Blocks would write for the same blocks, with the same per-block layout,
// so both must change together.
std::size_t zx0StreamBits(const std::vector<Zx0Block>& blocks) {
    std::size_t bits = zx0EndBits;
    bool first = true;
    for (const Zx0Block& block : blocks) {
        switch (block.kind) {
        case Zx0BlockKind::literals:
            bits += (first ? 0 : 1) + zx0GammaBits(block.length) + 8 * block.length;
            break;
        case Zx0BlockKind::repeat:
            bits += 1 + zx0GammaBits(block.length);
            break;
        case Zx0BlockKind::match:
            bits += 1 + zx0OffsetBits(block.offset) + zx0GammaBits(block.length - 1);
            break;
        }
        first = false;
    }
    return bits;
}

Zx0Stream compressZx0(const unsigned char* data, std::size_t size) {
    Zx0Stream stream;
    // Empty input gives a stream with no bytes at all, not even the end marker.
    if (size == 0) {
        return stream;
    }
    stream.bytes = writeZx0Blocks(data, parseZx0(data, size));
    stream.delta = zx0InPlaceMargin(stream.bytes, size);
    return stream;
}
