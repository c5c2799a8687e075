// Tests of the ZX0 compressor and decoder: round trips on made-up and real data, and broken streams.
#include "zx0.h"
#include "zx0_internal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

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

TEST(Zx0RoundTrip, NothingIsNoStream) {
    const Zx0Stream stream = compressZx0(nullptr, 0);
    EXPECT_TRUE(stream.bytes.empty());
    EXPECT_EQ(stream.delta, 0U);
}

} // namespace
