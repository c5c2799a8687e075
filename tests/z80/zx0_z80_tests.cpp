// Our Z80 decompressors on the emulated Z80: hand-built streams of every block kind and length class,
// the compressor's streams of a table of inputs and of the compressed golden outputs, in-place runs.
#include "zx0.h"
#include "zx0_on_z80.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The blocks a stream is built from: literal bytes, a copy at the last offset, a copy at a new offset.
struct Literals {
    Bytes bytes;
};
struct Repeat {
    unsigned length;
};
struct Match {
    unsigned offset;
    unsigned length;
};
using Block = std::variant<Literals, Repeat, Match>;

// Writes a stream block by block, in the order the decompressor reads it: a byte of bits is placed
// where its first bit is needed, the bytes of literals and offsets where they are read.
class StreamWriter {
  public:
    void bit(unsigned value) {
        if (mask == 0) {
            bitsAt = stream.size();
            stream.push_back(0);
            mask = 0x80;
        }
        if (value != 0) {
            stream[bitsAt] = static_cast<unsigned char>(stream[bitsAt] | mask);
        }
        mask >>= 1;
    }
    void byte(unsigned value) { stream.push_back(static_cast<unsigned char>(value)); }
    // The interlaced Elias gamma code of value (1 or more): pairs of a 0 control bit and a data bit,
    // the data bits below the leading 1 from the highest down, then a 1 control bit.
    static std::vector<unsigned> gamma(unsigned value, bool inverted) {
        std::vector<unsigned> bits;
        int top = 31;
        while (((value >> top) & 1) == 0) {
            --top;
        }
        for (int position = top - 1; position >= 0; --position) {
            bits.push_back(0);
            bits.push_back(((value >> position) & 1) ^ (inverted ? 1 : 0));
        }
        bits.push_back(1);
        return bits;
    }
    void bits(const std::vector<unsigned>& values, std::size_t from = 0) {
        for (std::size_t index = from; index < values.size(); ++index) {
            bit(values[index]);
        }
    }
    Bytes stream;

  private:
    std::size_t bitsAt = 0;
    unsigned mask = 0;
};

struct BuiltStream {
    Bytes stream;
    Bytes output;
};

// The stream and the output of blocks; a block that cannot follow the one before fails the test.
BuiltStream buildStream(const std::vector<Block>& blocks) {
    StreamWriter writer;
    Bytes output;
    unsigned lastOffset = 1;
    const Block* previous = nullptr;
    for (const Block& block : blocks) {
        const bool afterLiterals = previous != nullptr && std::holds_alternative<Literals>(*previous);
        if (const auto* literals = std::get_if<Literals>(&block)) {
            EXPECT_FALSE(afterLiterals) << "literals after literals";
            if (previous != nullptr) {
                writer.bit(0);
            }
            writer.bits(StreamWriter::gamma(static_cast<unsigned>(literals->bytes.size()), false));
            for (unsigned char value : literals->bytes) {
                writer.byte(value);
                output.push_back(value);
            }
        } else {
            EXPECT_NE(previous, nullptr) << "a stream begins with literals";
            unsigned length = 0;
            if (const auto* repeat = std::get_if<Repeat>(&block)) {
                EXPECT_TRUE(afterLiterals) << "the last offset is repeated only after literals";
                writer.bit(0);
                writer.bits(StreamWriter::gamma(repeat->length, false));
                length = repeat->length;
            } else {
                const auto& match = std::get<Match>(block);
                writer.bit(1);
                writer.bits(StreamWriter::gamma((match.offset - 1) / 128 + 1, true));
                const std::vector<unsigned> lengthBits = StreamWriter::gamma(match.length - 1, false);
                writer.byte((127 - (match.offset - 1) % 128) << 1 | lengthBits[0]);
                writer.bits(lengthBits, 1);
                lastOffset = match.offset;
                length = match.length;
            }
            EXPECT_LE(lastOffset, output.size()) << "a copy from before the output";
            for (unsigned index = 0; index < length; ++index) {
                output.push_back(output[output.size() - lastOffset]);
            }
        }
        previous = &block;
    }
    writer.bit(1); // the end: a new offset whose high part is 256
    writer.bits(StreamWriter::gamma(256, true));
    return {writer.stream, output};
}

Bytes countingBytes(std::size_t size, unsigned seed) {
    Bytes bytes(size);
    std::uint32_t state = seed;
    for (unsigned char& value : bytes) {
        state = state * 1103515245u + 12345u;
        value = static_cast<unsigned char>(state >> 16);
    }
    return bytes;
}

struct StreamCase {
    const char* name;
    std::vector<Block> blocks;
};

std::vector<StreamCase> streamCases() {
    std::vector<StreamCase> cases = {
        {"one literal", {Literals{{0x42}}}},
        {"literals only, long", {Literals{countingBytes(3000, 1)}}},
        {"a run at offset 1", {Literals{{7}}, Repeat{11000}}},
        {"new offset of two bytes", {Literals{{1, 2, 3}}, Match{3, 2}}},
        {"copies overlapping their source", {Literals{{1, 2}}, Match{2, 9}, Match{1, 4}}},
        {"the last offset repeated after literals",
         {Literals{{1, 2, 3, 4}}, Match{3, 5}, Literals{{9}}, Repeat{7}, Literals{{8, 8}}, Repeat{1}}},
        {"new offsets one after another", {Literals{{1, 2, 3, 4, 5}}, Match{5, 3}, Match{2, 6}, Match{7, 2}}},
        {"offsets at the byte boundaries",
         {Literals{countingBytes(300, 2)}, Match{127, 3}, Match{128, 3}, Match{129, 3}, Match{255, 4},
          Match{256, 4}, Match{257, 4}, Literals{{5}}, Repeat{2}}},
        // The far copies land in the first 400 bytes, which repeat nothing.
        {"the longest offset",
         {Literals{countingBytes(400, 3)}, Match{400, 32300}, Literals{countingBytes(10, 5)},
          Match{32640, 300}, Literals{{1}}, Repeat{5}, Match{32639, 2}}},
    };
    // Lengths on both sides of each gamma code's size: literals, repeats and new offsets.
    StreamCase lengths{"lengths at the gamma boundaries", {}};
    lengths.blocks.push_back(Literals{countingBytes(20, 4)});
    lengths.blocks.push_back(Match{20, 5});
    for (unsigned length : {1u, 2u, 3u, 4u, 7u, 8u, 15u, 16u, 127u, 128u, 255u, 256u, 257u, 511u, 512u}) {
        lengths.blocks.push_back(Literals{countingBytes(length, length)});
        lengths.blocks.push_back(Repeat{length});
        lengths.blocks.push_back(Match{13, length + 1});
    }
    lengths.blocks.push_back(Match{20, 16383});
    lengths.blocks.push_back(Match{1, 16384});
    cases.push_back(lengths);
    return cases;
}

TEST(Zx0OnZ80, TheAssemblersGiveTheSameRoutines) {
    const struct {
        const char* pasmo;
        const char* z80asm;
    } routines[] = {{Z80_IMAGE_SMALL_PASMO, Z80_IMAGE_SMALL_Z80ASM},
                    {Z80_IMAGE_FAST_PASMO, Z80_IMAGE_FAST_Z80ASM}};
    for (const auto& routine : routines) {
        std::string reason;
        const Bytes pasmo = readWholeFile(routine.pasmo, reason);
        const Bytes z80asm = readWholeFile(routine.z80asm, reason);
        ASSERT_FALSE(pasmo.empty()) << reason;
        EXPECT_EQ(pasmo, z80asm) << routine.pasmo;
    }
}

// Each stream also goes through our C++ decoder, so the two readings of the format are checked against
// each other and against the blocks written.
TEST(Zx0OnZ80, HandBuiltStreamsDecompressOnEveryRoutine) {
    for (const StreamCase& streamCase : streamCases()) {
        const BuiltStream built = buildStream(streamCase.blocks);
        Bytes decoded;
        std::string reason;
        EXPECT_TRUE(decompressZx0(built.stream.data(), built.stream.size(), decoded, reason))
            << streamCase.name << ": " << reason;
        EXPECT_TRUE(decoded == built.output) << streamCase.name << " through our decoder";
        for (Z80Decompressor decompressor : allZ80Decompressors) {
            SCOPED_TRACE(std::string(streamCase.name) + " through " + decompressorName(decompressor));
            const Z80Decompression result = decompressOnZ80(decompressor, built.stream, built.output.size());
            EXPECT_EQ(result.failure, "");
            EXPECT_TRUE(result.output == built.output);
        }
    }
}

// The destination may lie anywhere, the stream before or after it, and a stream may end at the last
// byte of memory (the pointer wraps to 0).
TEST(Zx0OnZ80, StreamAndOutputAnywhere) {
    const BuiltStream built = buildStream({Literals{{1, 2, 3}}, Match{2, 40}, Literals{{4}}, Repeat{3}});
    const unsigned size = static_cast<unsigned>(built.output.size());
    const unsigned streamSize = static_cast<unsigned>(built.stream.size());
    const struct {
        unsigned source;
        unsigned destination;
    } placements[] = {{freeMemory, 0x8000},
                      {0x8000, freeMemory},
                      {0x10000 - streamSize, 0xc000},
                      {freeMemory, 0x10000 - size}};
    for (const auto& placement : placements) {
        for (Z80Decompressor decompressor : allZ80Decompressors) {
            SCOPED_TRACE(std::string(decompressorName(decompressor)) + " from " +
                         std::to_string(placement.source) + " to " + std::to_string(placement.destination));
            const Z80Decompression result =
                decompressOnZ80(decompressor, built.stream, size, placement.source, placement.destination);
            EXPECT_EQ(result.failure, "");
            EXPECT_TRUE(result.output == built.output);
        }
    }
}

// The compressor's stream of input on every routine, and through our decoder.
void expectDecompressesEverywhere(const Bytes& input, const std::string& name) {
    const Zx0Stream stream = compressZx0(input.data(), input.size());
    Bytes decoded;
    std::string reason;
    EXPECT_TRUE(decompressZx0(stream.bytes.data(), stream.bytes.size(), decoded, reason))
        << name << ": " << reason;
    EXPECT_TRUE(decoded == input) << name << " through our decoder";
    for (Z80Decompressor decompressor : allZ80Decompressors) {
        SCOPED_TRACE(name + " through " + decompressorName(decompressor));
        const Z80Decompression result = decompressOnZ80(decompressor, stream.bytes, input.size());
        EXPECT_EQ(result.failure, "");
        EXPECT_TRUE(result.output == input);
    }
}

TEST(Zx0OnZ80, CompressedInputsDecompressOnEveryRoutine) {
    Bytes gammaLengths; // runs and repeats of every length around the gamma codes' size steps
    for (unsigned length : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 255u, 256u, 257u, 258u}) {
        const Bytes distinct = countingBytes(length, length + 100);
        gammaLengths.insert(gammaLengths.end(), distinct.begin(), distinct.end());
        gammaLengths.insert(gammaLengths.end(), length, static_cast<unsigned char>(length));
        gammaLengths.insert(gammaLengths.end(), distinct.begin(), distinct.end());
    }
    Bytes farRepeats = countingBytes(3000, 9); // the same 3000 bytes again 30000 bytes later
    const Bytes middle = countingBytes(30000, 10);
    farRepeats.insert(farRepeats.end(), middle.begin(), middle.end());
    farRepeats.insert(farRepeats.end(), farRepeats.begin(), farRepeats.begin() + 3000);
    Bytes lastOffsets; // a pattern broken by single bytes: copies at the offset just used
    for (int index = 0; index < 400; ++index) {
        lastOffsets.push_back(index % 9 == 0 ? static_cast<unsigned char>(index)
                                             : static_cast<unsigned char>(index % 5));
    }
    const struct {
        const char* name;
        Bytes input;
    } inputs[] = {
        {"one byte", {0x99}},
        {"two bytes", {0, 0}},
        {"incompressible", countingBytes(8000, 11)},
        {"a run of 11001 bytes", Bytes(11001, 0xe4)},
        {"runs and repeats at the gamma steps", gammaLengths},
        {"repeats 30000 bytes back", farRepeats},
        {"copies at the last offset", lastOffsets},
    };
    for (const auto& input : inputs) {
        expectDecompressesEverywhere(input.input, input.name);
    }
}

// Real data: every raw golden output of gfxcut, the example maps and the tiles and level of the corpus
// the routines' speed is measured on (docs/performance.md), compressed.
TEST(Zx0OnZ80, RealDataDecompressOnEveryRoutine) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Z80_TEST_GOLDEN)) {
        if (entry.path().extension() == ".out") {
            files.push_back(entry.path());
        }
    }
    for (const char* map : {"forest.map", "slanted.map"}) {
        files.push_back(std::filesystem::path(Z80_TEST_EXAMPLES) / map);
    }
    for (const auto& entry : std::filesystem::directory_iterator(Z80_TEST_CORPUS)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 14u);
    for (const auto& path : files) {
        std::string reason;
        const Bytes input = readWholeFile(path.string(), reason);
        if (!input.empty()) {
            expectDecompressesEverywhere(input, path.filename().string());
        }
    }
}

// Decompressing into the buffer that holds the stream, its end exactly the compressor's delta beyond the
// output's end: the routines must read every byte before the output reaches it.
TEST(Zx0OnZ80, InPlaceWithTheCompressorsDelta) {
    std::string reason;
    Bytes example = readWholeFile(std::string(Z80_TEST_EXAMPLES) + "/forest.map", reason);
    ASSERT_FALSE(example.empty()) << reason;
    const Bytes inputs[] = {
        example, countingBytes(5000, 12), Bytes(9000, 0),
        buildStream({Literals{{1, 2}}, Match{2, 300}, Literals{countingBytes(700, 13)}, Match{650, 500}})
            .output};
    for (const Bytes& input : inputs) {
        const Zx0Stream stream = compressZx0(input.data(), input.size());
        const unsigned destination = 0x2000;
        const auto source =
            static_cast<unsigned>(destination + input.size() + stream.delta - stream.bytes.size());
        for (Z80Decompressor decompressor : allZ80Decompressors) {
            SCOPED_TRACE(std::to_string(input.size()) + " bytes through " + decompressorName(decompressor));
            const Z80Decompression result =
                decompressOnZ80(decompressor, stream.bytes, input.size(), source, destination);
            EXPECT_EQ(result.failure, "");
            EXPECT_TRUE(result.output == input);
        }
    }
}

// Every compressed golden output of gfxcut (gathered by tests/converter/zx0_golden_streams.sh, the
// fixture of this test): its streams, one after another as a game finds them, decompress on every routine
// and through our decoder to the bytes of the same run without -c. The routine's HL and DE on return
// tell where each stream and its output end, as they tell a game calling it again for the next.
TEST(Zx0OnZ80, CompressedGoldenOutputsDecompressOnEveryRoutine) {
    const std::filesystem::path folder = Z80_TEST_GOLDEN_STREAMS;
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << folder << " is missing: run through ctest, whose fixture gathers the streams";
    }
    std::vector<std::filesystem::path> cases;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        cases.push_back(entry.path());
    }
    std::sort(cases.begin(), cases.end());
    ASSERT_GE(cases.size(), 5u);
    for (const auto& goldenCase : cases) {
        SCOPED_TRACE(goldenCase.filename().string());
        std::string reason;
        const Bytes streams = readWholeFile((goldenCase / "streams.bin").string(), reason);
        const Bytes original = readWholeFile((goldenCase / "original.bin").string(), reason);
        EXPECT_EQ(streams.empty(), original.empty()) << "an empty output is an empty file";
        std::size_t streamAt = 0;
        std::size_t outputAt = 0;
        while (streamAt < streams.size()) {
            const Bytes rest(streams.begin() + static_cast<std::ptrdiff_t>(streamAt), streams.end());
            const Z80Decompression first = decompressFirstStreamOnZ80(rest, original.size() - outputAt);
            ASSERT_EQ(first.failure, "");
            const std::size_t streamSize = (first.run.hl - (65536 - rest.size())) & 0xffff;
            const std::size_t outputSize = first.run.de - freeMemory;
            ASSERT_GT(streamSize, 0u);
            ASSERT_LE(outputSize, original.size() - outputAt);
            const Bytes stream(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(streamSize));
            const Bytes expected(original.begin() + static_cast<std::ptrdiff_t>(outputAt),
                                 original.begin() + static_cast<std::ptrdiff_t>(outputAt + outputSize));
            Bytes decoded;
            EXPECT_TRUE(decompressZx0(stream.data(), stream.size(), decoded, reason)) << reason;
            EXPECT_TRUE(decoded == expected) << "our decoder, stream at " << streamAt;
            for (Z80Decompressor decompressor : allZ80Decompressors) {
                SCOPED_TRACE(std::string(decompressorName(decompressor)) + ", stream at " +
                             std::to_string(streamAt));
                const Z80Decompression result = decompressOnZ80(decompressor, stream, outputSize);
                EXPECT_EQ(result.failure, "");
                EXPECT_TRUE(result.output == expected);
            }
            streamAt += streamSize;
            outputAt += outputSize;
        }
        EXPECT_EQ(outputAt, original.size()) << "the streams hold less than the output";
    }
}

} // namespace
