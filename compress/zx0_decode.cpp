// Our ZX0 decoder: checks every read and every offset, and measures a stream's in-place margin.
#include "zx0.h"
#include "zx0_internal.h"

#include <cstdint>

namespace {

// The largest output we decode: far beyond a CPC's 64 KiB, small enough that no stream can make us
// allocate without bound.
constexpr std::size_t maxOutput = std::size_t{1} << 24;

// Reads a stream: bytes in order, and bits from the top of a byte taken whenever a bit is wanted and the
// last one is spent. After a match's low offset byte, its lowest bit is the next bit read.
struct Reader {
    const unsigned char* stream = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    unsigned bits = 0;
    unsigned mask = 0;
    bool pendingBit = false;
    unsigned pendingValue = 0;
    std::string* reason = nullptr;

    bool readByte(unsigned& value) {
        if (position >= size) {
            *reason = "the stream ends at byte " + std::to_string(size) + " before its end marker";
            return false;
        }
        value = stream[position++];
        return true;
    }

    bool readBit(unsigned& bit) {
        if (pendingBit) {
            pendingBit = false;
            bit = pendingValue;
            return true;
        }
        if (mask == 0) {
            if (!readByte(bits)) {
                return false;
            }
            mask = 0x80;
        }
        bit = (bits & mask) != 0 ? 1 : 0;
        mask >>= 1;
        return true;
    }

    // An interlaced Elias gamma code: after a leading one, each 0 flag brings one more bit, a 1 flag
    // stops. Values above limit are refused as soon as they appear.
    bool readGamma(std::uint32_t& value, bool inverted, std::uint32_t limit, const char* what) {
        value = 1;
        unsigned flag = 0;
        unsigned bit = 0;
        for (;;) {
            if (!readBit(flag)) {
                return false;
            }
            if (flag != 0) {
                return true;
            }
            if (!readBit(bit)) {
                return false;
            }
            value = (value << 1) | (inverted ? bit ^ 1U : bit);
            if (value > limit) {
                *reason = std::string(what) + " beyond " + std::to_string(limit) + " at byte " +
                          std::to_string(position);
                return false;
            }
        }
    }
};

// Decodes the whole stream; onWrite(outputIndex, bytesRead) is called before each output byte is stored,
// with the number of stream bytes read so far (a literal's own byte included).
template <typename OnWrite>
bool decode(const unsigned char* stream, std::size_t size, std::vector<unsigned char>& output,
            std::string& reason, OnWrite onWrite) {
    output.clear();
    if (size == 0) {
        reason = "an empty stream (a stream holds at least one byte)";
        return false;
    }
    Reader in;
    in.stream = stream;
    in.size = size;
    in.reason = &reason;
    std::size_t lastOffset = 1;
    std::uint32_t length = 0;
    unsigned flag = 0;
    auto room = [&](std::size_t count) {
        if (output.size() + count > maxOutput) {
            reason = "the output grows beyond " + std::to_string(maxOutput) + " bytes";
            return false;
        }
        return true;
    };
    auto copy = [&](std::size_t offset, std::size_t count) {
        if (offset > output.size()) {
            reason = "offset " + std::to_string(offset) + " reaches before the start of the output (" +
                     std::to_string(output.size()) + " bytes) at byte " + std::to_string(in.position);
            return false;
        }
        if (!room(count)) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            onWrite(output.size(), in.position);
            output.push_back(output[output.size() - offset]);
        }
        return true;
    };
    // The first block is literals, without a flag.
    bool literals = true;
    for (;;) {
        if (literals) {
            if (!in.readGamma(length, false, maxOutput, "a literal run")) {
                return false;
            }
            if (!room(length)) {
                return false;
            }
            for (std::uint32_t i = 0; i < length; ++i) {
                unsigned value = 0;
                if (!in.readByte(value)) {
                    return false;
                }
                onWrite(output.size(), in.position);
                output.push_back(static_cast<unsigned char>(value));
            }
            // After literals: 0 repeats the last offset, 1 brings a new one.
            if (!in.readBit(flag)) {
                return false;
            }
            if (flag == 0) {
                if (!in.readGamma(length, false, maxOutput, "a repeat") || !copy(lastOffset, length)) {
                    return false;
                }
                if (!in.readBit(flag)) {
                    return false;
                }
                literals = flag == 0;
                continue;
            }
        }
        // A new offset: its high part (bits inverted) as a gamma code, 256 ending the stream, then a byte
        // holding its low seven bits inverted and the first bit of the length.
        std::uint32_t high = 0;
        if (!in.readGamma(high, true, 256, "an offset's high part")) {
            return false;
        }
        if (high == 256) {
            break;
        }
        unsigned low = 0;
        if (!in.readByte(low)) {
            return false;
        }
        const std::size_t offset = (high - 1) * 128 + (127 - (low >> 1)) + 1;
        lastOffset = offset;
        in.pendingBit = true;
        in.pendingValue = low & 1U;
        if (!in.readGamma(length, false, maxOutput, "a match") || !copy(offset, length + std::size_t{1})) {
            return false;
        }
        // After a match: 0 brings literals, 1 a new offset.
        if (!in.readBit(flag)) {
            return false;
        }
        literals = flag == 0;
    }
    if (in.position != size) {
        reason = std::to_string(size - in.position) + " bytes follow the end marker at byte " +
                 std::to_string(in.position);
        return false;
    }
    return true;
}

} // namespace

bool decompressZx0(const unsigned char* stream, std::size_t size, std::vector<unsigned char>& output,
                   std::string& reason) {
    return decode(stream, size, output, reason, [](std::size_t, std::size_t) {});
}

std::size_t zx0InPlaceMargin(const std::vector<unsigned char>& stream, std::size_t outputSize) {
    // With the stream's end `margin` bytes beyond the output's end, stream byte k lies at output index
    // outputSize + margin - stream.size() + k. Writing output index o while r stream bytes are read is
    // safe when o lies before the first unread byte: o < outputSize + margin - stream.size() + r.
    std::ptrdiff_t need = 0;
    std::vector<unsigned char> output;
    std::string reason;
    const auto streamSize = static_cast<std::ptrdiff_t>(stream.size());
    const auto total = static_cast<std::ptrdiff_t>(outputSize);
    decode(stream.data(), stream.size(), output, reason, [&](std::size_t index, std::size_t read) {
        const std::ptrdiff_t margin =
            static_cast<std::ptrdiff_t>(index) + 1 - static_cast<std::ptrdiff_t>(read) + streamSize - total;
        if (margin > need) {
            need = margin;
        }
    });
    return static_cast<std::size_t>(need);
}
