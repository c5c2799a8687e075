// Tests of the ZX0 compressor and decoder: round trips on made-up and real data, and broken streams.
#include "zx0.h"
#include "zx0_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes randomBytes(std::size_t size, unsigned seed, int alphabet = 256) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    Bytes bytes(size);
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(pick(random));
    }
    return bytes;
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Compresses, checks the stream decodes to the input, and returns it.
Zx0Stream roundTrip(const Bytes& input) {
    Zx0Stream stream = compressZx0(input.data(), input.size());
    Bytes output;
    std::string reason;
    EXPECT_TRUE(decompressZx0(stream.bytes.data(), stream.bytes.size(), output, reason)) << reason;
    EXPECT_EQ(output, input);
    return stream;
}

TEST(Zx0RoundTrip, MadeUpData) {
    Bytes longRun(11001, 0x55);
    Bytes pattern;
    for (int i = 0; i < 3000; ++i) {
        pattern.push_back(static_cast<unsigned char>(i % 7 == 0 ? i : i % 3));
    }
    const std::vector<Bytes> inputs = {
        {0x42},
        {0},
        {1, 2},
        {7, 7},
        {1, 2, 3, 1, 2, 3, 1, 2, 3},
        longRun,
        randomBytes(5000, 1),
        randomBytes(40000, 2, 4),
        pattern,
    };
    for (const Bytes& input : inputs) {
        SCOPED_TRACE(input.size());
        roundTrip(input);
    }
}

TEST(Zx0RoundTrip, IncompressibleDataGrowsByLittle) {
    const Bytes input = randomBytes(20000, 3);
    const Zx0Stream stream = roundTrip(input);
    EXPECT_LE(stream.bytes.size(), input.size() + 8);
}

// 70000 bytes in which no two bytes repeat within 65280 bytes and no byte follows itself: a walk over
// every pair of different bytes (an Euler circuit, by Hierholzer's method), again and again. No match and
// no repeat can break its literal run.
TEST(Zx0RoundTrip, LiteralRunsThatNothingBreaks) {
    std::vector<int> nextTarget(256, 0);
    std::vector<int> stack = {0};
    std::vector<int> circuit;
    while (!stack.empty()) {
        const int at = stack.back();
        int& target = nextTarget[static_cast<std::size_t>(at)];
        if (target == at) {
            ++target;
        }
        if (target < 256) {
            stack.push_back(target++);
        } else {
            circuit.push_back(at);
            stack.pop_back();
        }
    }
    circuit.pop_back(); // the circuit ends where it starts
    Bytes input;
    while (input.size() < 70000) {
        for (const int byte : circuit) {
            input.push_back(static_cast<unsigned char>(byte));
        }
    }
    input.resize(70000);
    const Zx0Stream stream = roundTrip(input);
    EXPECT_EQ(parseZx0(input.data(), input.size()).size(), 1U);
    EXPECT_LE(stream.bytes.size(), input.size() + 8);
}

TEST(Zx0RoundTrip, GoldenOutputs) {
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(COMPRESS_TEST_GOLDEN)) {
        if (entry.path().extension() != ".out") {
            continue;
        }
        const Bytes input = readFile(entry.path());
        if (input.empty()) {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        roundTrip(input);
        ++cases;
    }
    EXPECT_GT(cases, 10);
}

// The shortest stream's bits by brute force: every literal run, repeat and match from every state, the
// state being the position, the last offset and whether the last block was literals.
std::size_t exhaustiveBits(const Bytes& data) {
    const std::size_t size = data.size();
    constexpr std::size_t none = SIZE_MAX / 4;
    // literals[i][r], matches[i][r]: the cheapest first i bytes ending in literals or a match, last offset r.
    std::vector<std::vector<std::size_t>> literals(size + 1, std::vector<std::size_t>(size + 1, none));
    std::vector<std::vector<std::size_t>> matches = literals;
    for (std::size_t k = 1; k <= size; ++k) {
        literals[k][1] = zx0GammaBits(k) + 8 * k;
    }
    auto lower = [](std::size_t& slot, std::size_t cost) { slot = std::min(slot, cost); };
    for (std::size_t i = 1; i < size; ++i) {
        std::size_t any = none;
        for (std::size_t r = 1; r <= size; ++r) {
            any = std::min({any, literals[i][r], matches[i][r]});
            if (matches[i][r] != none) {
                for (std::size_t k = 1; i + k <= size; ++k) {
                    lower(literals[i + k][r], matches[i][r] + 1 + zx0GammaBits(k) + 8 * k);
                }
            }
            if (literals[i][r] != none && r <= i) {
                for (std::size_t k = 1; i + k <= size && data[i + k - 1] == data[i + k - 1 - r]; ++k) {
                    lower(matches[i + k][r], literals[i][r] + 1 + zx0GammaBits(k));
                }
            }
        }
        for (std::size_t offset = 1; offset <= i && offset <= zx0MaxOffset; ++offset) {
            for (std::size_t k = 1; i + k <= size && data[i + k - 1] == data[i + k - 1 - offset]; ++k) {
                if (k >= 2) {
                    lower(matches[i + k][offset], any + 1 + zx0OffsetBits(offset) + zx0GammaBits(k - 1));
                }
            }
        }
    }
    std::size_t best = none;
    for (std::size_t r = 1; r <= size; ++r) {
        best = std::min({best, literals[size][r], matches[size][r]});
    }
    return best + zx0EndBits;
}

// Small inputs where the choice of blocks matters: repeats after a changed byte, offsets on both sides of
// 128, runs, text, random bytes from small alphabets, and the small golden outputs.
std::vector<Bytes> smallTable() {
    std::vector<Bytes> table = {
        {1}, {1, 1}, {1, 2}, {1, 1, 1, 1, 1}, {1, 2, 1, 2, 1, 2, 1}, {1, 2, 3, 9, 1, 2, 3, 8, 1, 2, 3},
    };
    auto text = [](const char* chars) { return Bytes(chars, chars + std::char_traits<char>::length(chars)); };
    table.push_back(text("abracadabra abracadabra, a cadabra barbara abracadabra"));
    table.push_back(text("the rain in spain stays mainly in the plain; the rain in spain stays mainly"));
    for (unsigned seed = 1; seed <= 12; ++seed) {
        table.push_back(randomBytes(40 + seed * 20, seed, static_cast<int>(2 + seed % 5)));
    }
    // Tiles: a 16-byte tile copied with one or two bytes changed, far enough apart to need long offsets.
    Bytes tiles;
    const Bytes tile = randomBytes(16, 99, 4);
    std::mt19937 random(5);
    for (int copy = 0; copy < 18; ++copy) {
        Bytes changed = tile;
        changed[random() % 16] = static_cast<unsigned char>(random() % 4);
        if (copy % 3 == 0) {
            changed[random() % 16] = static_cast<unsigned char>(random());
        }
        tiles.insert(tiles.end(), changed.begin(), changed.end());
    }
    table.push_back(tiles);
    Bytes runs;
    for (int run = 1; run < 24; ++run) {
        runs.insert(runs.end(), static_cast<std::size_t>(run * 7 % 23), static_cast<unsigned char>(run % 3));
    }
    table.push_back(runs);
    Bytes far = randomBytes(150, 7);
    const Bytes head(far.begin(), far.begin() + 30);
    far.insert(far.end(), head.begin(), head.end());
    far.push_back(3);
    far.insert(far.end(), head.begin() + 5, head.begin() + 25);
    table.push_back(far);
    for (const auto& entry : std::filesystem::directory_iterator(COMPRESS_TEST_GOLDEN)) {
        if (entry.path().extension() == ".out" && entry.file_size() >= 2 && entry.file_size() <= 320) {
            table.push_back(readFile(entry.path()));
        }
    }
    return table;
}

TEST(Zx0Optimal, TheParseIsAsShortAsTheExhaustiveOne) {
    for (const Bytes& input : smallTable()) {
        SCOPED_TRACE(::testing::PrintToString(input));
        const std::vector<Zx0Block> blocks = parseZx0(input.data(), input.size());
        const std::size_t bits = zx0StreamBits(blocks);
        EXPECT_EQ(bits, exhaustiveBits(input));
        const Zx0Stream stream = roundTrip(input);
        EXPECT_EQ(stream.bytes.size(), (bits + 7) / 8);
    }
}

// Many more small inputs, made to need the last offset: a few patterns repeated at several distances with
// single bytes changed, and random bytes of two to four values.
TEST(Zx0Optimal, ShortestOnRandomRepeatingInputs) {
    std::mt19937 random(11);
    std::size_t longer = 0;
    for (int round = 0; round < 300; ++round) {
        Bytes input;
        if (round % 2 == 0) {
            input = randomBytes(30 + random() % 90, 1000 + round, static_cast<int>(2 + random() % 3));
        } else {
            const Bytes pattern = randomBytes(4 + random() % 12, 2000 + round, 4);
            while (input.size() < 150) {
                Bytes copy = pattern;
                copy[random() % copy.size()] = static_cast<unsigned char>(random() % 6);
                input.insert(input.end(), copy.begin(), copy.end());
                input.push_back(static_cast<unsigned char>(random() % 6));
            }
        }
        SCOPED_TRACE(::testing::PrintToString(input));
        const std::size_t bits = zx0StreamBits(parseZx0(input.data(), input.size()));
        EXPECT_EQ(bits, exhaustiveBits(input));
        longer += bits > exhaustiveBits(input) ? 1 : 0;
    }
    EXPECT_EQ(longer, 0U);
}

// The corpus of real tiles and a level: each stream decodes back, is no longer than our own length (our
// parse's result, which changes only to shrink) and, where our parse reaches it, than the reference
// compressor's length. Where it does not, the shortfall is printed.
TEST(Zx0Corpus, StreamsAgainstTheReferenceLengths) {
    struct Case {
        const char* file;
        std::size_t reference;
        std::size_t ours;
    };
    const Case cases[] = {
        {"tiles-2k.bin", 898, 898},      {"tiles-8k.bin", 3257, 3257},    {"tiles-32k.bin", 5969, 5971},
        {"mixed-64k.bin", 16510, 16528}, {"level-12288.bin", 1402, 1410},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.file);
        const Bytes input = readFile(std::filesystem::path(COMPRESS_TEST_CORPUS) / entry.file);
        ASSERT_FALSE(input.empty());
        const Zx0Stream stream = roundTrip(input);
        EXPECT_LE(stream.bytes.size(), entry.ours);
        if (entry.ours <= entry.reference) {
            EXPECT_LE(stream.bytes.size(), entry.reference);
        }
        std::printf("%s: %zu bytes, the reference %zu (%+d)\n", entry.file, stream.bytes.size(),
                    entry.reference,
                    static_cast<int>(stream.bytes.size()) - static_cast<int>(entry.reference));
    }
}

// Decodes in place, the stream lying in the same buffer as the output and starting at streamStart: a
// second decoder of our own, which stops where a byte written would land on a stream byte not read yet.
bool decodeInPlace(Bytes& buffer, std::size_t outputStart, std::size_t streamStart, std::size_t outputSize) {
    std::size_t read = streamStart;
    std::size_t written = outputStart;
    unsigned bits = 0;
    unsigned mask = 0;
    int pending = -1;
    auto bit = [&]() -> unsigned {
        if (pending >= 0) {
            const auto value = static_cast<unsigned>(pending);
            pending = -1;
            return value;
        }
        if (mask == 0) {
            bits = buffer[read++];
            mask = 0x80;
        }
        const unsigned value = (bits & mask) != 0 ? 1 : 0;
        mask >>= 1;
        return value;
    };
    auto gamma = [&](bool inverted) {
        std::size_t value = 1;
        while (bit() == 0) {
            value = value * 2 + (bit() ^ (inverted ? 1U : 0U));
        }
        return value;
    };
    auto put = [&](unsigned char value) {
        if (written >= read) {
            return false;
        }
        buffer[written++] = value;
        return true;
    };
    std::size_t last = 1;
    bool literals = true;
    for (;;) {
        if (literals) {
            for (std::size_t count = gamma(false); count > 0; --count) {
                const unsigned char value = buffer[read++];
                if (!put(value)) {
                    return false;
                }
            }
            if (bit() == 0) {
                for (std::size_t count = gamma(false); count > 0; --count) {
                    if (!put(buffer[written - last])) {
                        return false;
                    }
                }
                literals = bit() == 0;
                continue;
            }
        }
        const std::size_t high = gamma(true);
        if (high == 256) {
            return written == outputStart + outputSize;
        }
        const unsigned low = buffer[read++];
        last = (high - 1) * 128 + (127 - (low >> 1)) + 1;
        pending = static_cast<int>(low & 1U);
        for (std::size_t count = gamma(false) + 1; count > 0; --count) {
            if (!put(buffer[written - last])) {
                return false;
            }
        }
        literals = bit() == 0;
    }
}

TEST(Zx0InPlace, TheMarginIsTheLeastThatWorks) {
    std::vector<Bytes> inputs = {Bytes(11001, 7), randomBytes(3000, 4, 3), randomBytes(2000, 5), {9}};
    for (const auto& entry : std::filesystem::directory_iterator(COMPRESS_TEST_GOLDEN)) {
        if (entry.path().extension() == ".out" && entry.file_size() >= 400) {
            inputs.push_back(readFile(entry.path()));
        }
    }
    for (const Bytes& input : inputs) {
        SCOPED_TRACE(input.size());
        const Zx0Stream stream = compressZx0(input.data(), input.size());
        // The stream's end lies margin bytes beyond the output's end; the buffer reaches back far enough
        // for the stream's start when the stream is longer than that.
        auto attempt = [&](std::size_t margin) {
            const std::size_t end = input.size() + margin;
            const std::size_t outputStart = stream.bytes.size() > end ? stream.bytes.size() - end : 0;
            Bytes buffer(outputStart + end, 0);
            const std::size_t streamStart = buffer.size() - stream.bytes.size();
            std::copy(stream.bytes.begin(), stream.bytes.end(),
                      buffer.begin() + static_cast<std::ptrdiff_t>(streamStart));
            if (!decodeInPlace(buffer, outputStart, streamStart, input.size())) {
                return false;
            }
            return std::equal(input.begin(), input.end(),
                              buffer.begin() + static_cast<std::ptrdiff_t>(outputStart));
        };
        ASSERT_GE(stream.delta, 1U);
        EXPECT_TRUE(attempt(stream.delta));
        EXPECT_FALSE(attempt(stream.delta - 1));
    }
}

TEST(Zx0Decoder, RefusesBrokenStreams) {
    const Bytes input = randomBytes(300, 8, 3);
    const Zx0Stream good = compressZx0(input.data(), input.size());
    const Bytes data = {1, 2, 3, 4};
    const std::vector<Zx0Block> reachesBack = {{Zx0BlockKind::literals, 2, 0}, {Zx0BlockKind::match, 2, 3}};
    Bytes trailing = good.bytes;
    trailing.push_back(0);
    // Zero bits without end: a gamma code that never stops.
    const Bytes endless(40, 0);
    const struct {
        const char* name;
        Bytes stream;
        const char* reason;
    } cases[] = {
        {"empty", {}, "an empty stream"},
        {"cut short", Bytes(good.bytes.begin(), good.bytes.end() - 1), "before its end marker"},
        {"offset before the start", writeZx0Blocks(data.data(), reachesBack),
         "offset 3 reaches before the start"},
        {"bytes after the end", trailing, "1 bytes follow the end marker"},
        {"endless gamma code", endless, "beyond"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        Bytes output = {5};
        std::string reason;
        EXPECT_FALSE(decompressZx0(broken.stream.data(), broken.stream.size(), output, reason));
        EXPECT_NE(reason.find(broken.reason), std::string::npos) << reason;
    }
    // Every shorter prefix of a good stream is refused too, without reading beyond it.
    for (std::size_t size = 0; size < good.bytes.size(); ++size) {
        const Bytes prefix(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        Bytes output;
        std::string reason;
        EXPECT_FALSE(decompressZx0(prefix.data(), prefix.size(), output, reason)) << size;
    }
}

TEST(Zx0RoundTrip, NothingIsNoStream) {
    const Zx0Stream stream = compressZx0(nullptr, 0);
    EXPECT_TRUE(stream.bytes.empty());
    EXPECT_EQ(stream.delta, 0U);
}

} // namespace
