// Tests of distinct blocks (-u, -U) and of mirrored (-M) and shifted (-s) copies: hand-made blocks with
// known bytes, and whole runs decoded back by the tests' own unpacker and through the preview.
#include "arguments.h"
#include "converter_settings.h"
#include "fixtures.h"
#include "preview.h"
#include "run.h"
#include "sprite_copies.h"
#include "unique_blocks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks the converter's block copies in two ways. First, hand-made blocks go through decodeBlock,
// encodeBlock, mirrorPens and shiftPens, and pen lists go through findUniqueBlocks and indexByte,
// each compared with known results. Second, whole runConverter runs work on small BMPs made by
// makeBmp, inside the BlockCopiesRun fixture's work folder, which is emptied before and removed
// after each test. One run test unpacks the target with maskedLinePens and also samples the
// picture drawn by drawPreview, so the written bytes and the preview must both give back the
// source pens. Other run tests compare the C text exactly, check that refused options leave no
// target or index file, and check the 64-number limit of -U's index.
struct CopyCase {
    // Shape given to decodeBlock and encodeBlock; its mode and width set the pixels a line, and
    // its transparentPen the fill of shifted pixels.
    BlockShape shape;
    // The block's bytes as encodeBlock writes them; decoding and encoding again must give these
    // same bytes back.
    Bytes block;
    // Expected bytes of the mirrored pens, encoded with the unchanged shape.
    Bytes mirror;
    // Pixels the copy moves toward the next byte; the cases use 1 to 3 in mode 1 and up to 7 in
    // mode 2.
    std::int32_t shift;
    Bytes shifted; // one byte wider, new pixels transparent (pen 0 without masks)
};

TEST(SpriteCopies, MirrorAndShiftOfHandMadeBlocks) {
    const CopyCase cases[] = {
        // Mode 0: pens 1, 2 swap places; a shift moves pen 2 into the next byte.
        {{0, 1, 1, -1, false}, {0x84}, {0x48}, 1, {0x40, 0x08}},
        // Mode 1: pens 1, 2, 3, 0 become 0, 3, 2, 1; shifted by 1, 2 and 3 pixels.
        {{1, 1, 1, -1, false}, {0xA6}, {0x56}, 1, {0x53, 0x00}},
        {{1, 1, 1, -1, false}, {0xA6}, {0x56}, 2, {0x21, 0x88}},
        {{1, 1, 1, -1, false}, {0xA6}, {0x56}, 3, {0x10, 0x4C}},
        // Mode 2 masked on pen 0: each screen byte after its mask, the new pixels masked.
        {{2, 1, 1, 0, false}, {0x3B, 0xC4}, {0xDC, 0x23}, 1, {0x9D, 0x62, 0xFF, 0x00}},
        {{2, 1, 1, 0, false}, {0x3B, 0xC4}, {0xDC, 0x23}, 7, {0xFE, 0x01, 0x77, 0x88}},
        // Mode 0 zig-zag, two bytes by two lines (pens 1 2 3 4 / 5 6 7 8): the second line stays written
        // right to left in every copy.
        {{0, 2, 2, -1, true},
         {0x84, 0x98, 0xA9, 0xB4},
         {0x64, 0x48, 0x78, 0x56},
         1,
         {0x40, 0x4C, 0x20, 0x02, 0x7C, 0x50}},
    };
    // Each case runs four checks in turn: a decode and encode round trip, the mirror, and the
    // shifted copy encoded one screen byte wider.
    for (const CopyCase& test : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << test.shape.mode << " shift " << test.shift);
        // Pixels in one line of the block: screen bytes times 2, 4 or 8 pixels a byte for modes 0,
        // 1 and 2. Mode 1 width 1 gives 4; the mode 0 zig-zag case with width 2 also gives 4.
        const std::int32_t lineWidth = test.shape.width * (test.shape.mode == 0   ? 2
                                                           : test.shape.mode == 1 ? 4
                                                                                  : 8);
        // Pen given to the pixels a shift uncovers: the transparent pen when the block is masked,
        // else pen 0, as the CopyCase comment states.
        const auto fill =
            static_cast<unsigned char>(test.shape.transparentPen >= 0 ? test.shape.transparentPen : 0);
        const std::vector<unsigned char> pens = decodeBlock(test.shape, test.block.data());
        Bytes again;
        encodeBlock(test.shape, pens, again);
        EXPECT_EQ(again, test.block);
        Bytes mirror;
        encodeBlock(test.shape, mirrorPens(pens, lineWidth), mirror);
        EXPECT_EQ(mirror, test.mirror);
        // The shifted copy needs one more screen byte a line to hold the pixels pushed past the
        // right edge, so the masked mode 2 case grows from 2 bytes to 4.
        BlockShape wide = test.shape;
        wide.width += 1;
        Bytes shifted;
        // lineWidth / width gives the pixels of one screen byte, e.g. 4 / 1 = 4 in mode 1 and 4 /
        // 2 = 2 in the mode 0 zig-zag case.
        encodeBlock(wide, shiftPens(pens, lineWidth, test.shift, lineWidth / test.shape.width, fill),
                    shifted);
        EXPECT_EQ(shifted, test.shifted);
    }
}

// Runs findUniqueBlocks with and without flips. Each match becomes the index byte that a run
// writes, and firstOf names the position of each distinct block's first use.
TEST(UniqueBlocks, EachBlockIsAnEarlierOneTurnedOrNew) {
    // Two pens a line: A, A mirrored, A flipped, A turned half round, a new block, A again, a block that
    // is its own mirror (found as it is, not as a mirror).
    const std::vector<std::vector<unsigned char>> blocks = {
        {1, 2, 3, 4}, {2, 1, 4, 3}, {3, 4, 1, 2}, {4, 3, 2, 1}, {5, 5, 6, 7}, {1, 2, 3, 4}, {5, 5, 6, 7}};
    struct Case {
        // True lets a block match an earlier one mirrored, flipped or both.
        bool flips;
        // Expected index byte for each of the seven blocks.
        std::vector<unsigned char> index;
        // Expected position in blocks of each distinct block, in the order they are numbered.
        std::vector<std::int32_t> firstOf;
    };
    // With flips, blocks 1 to 3 all name block 0, with bit 7 (mirror), bit 6 (flip) or both set,
    // giving 0x80, 0x40 and 0xC0. Block 4 is distinct number 1, and block 6 repeats it with no bit
    // set. Without flips only equal blocks match, so the turned copies of A get new numbers 1 to
    // 3.
    const Case cases[] = {
        {true, {0x00, 0x80, 0x40, 0xC0, 0x01, 0x00, 0x01}, {0, 4}},
        {false, {0, 1, 2, 3, 4, 0, 4}, {0, 1, 2, 3, 4}},
    };
    for (const Case& test : cases) {
        std::vector<std::int32_t> firstOf;
        // The 2 is the pens in a line of each block, which the matcher needs to mirror and flip a
        // flat pen list.
        const std::vector<BlockMatch> matches = findUniqueBlocks(blocks, 2, test.flips, firstOf);
        std::vector<unsigned char> index;
        index.reserve(matches.size());
        for (const BlockMatch& match : matches) {
            index.push_back(indexByte(match));
        }
        EXPECT_EQ(index, test.index);
        EXPECT_EQ(firstOf, test.firstOf);
    }
}

// Each test gets a folder named after itself under CONVERTER_TEST_WORK for its source, target and
// index files.
class BlockCopiesRun : public ::testing::Test {
  protected:
    std::filesystem::path folder;
    // The folder is removed before it is made, so files left by an earlier run cannot satisfy or
    // spoil the exists checks.
    void SetUp() override {
        folder = std::filesystem::path(CONVERTER_TEST_WORK) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const char* name) const { return (folder / name).string(); }
    // The ofstream is a temporary, so it is closed and flushed at the end of the statement, before
    // the returned path is handed to the converter.
    std::string write(const char* name, const Bytes& bytes) {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }
    // Reads the whole file into Bytes, for comparing with expected output.
    static Bytes read(const std::string& file) {
        std::ifstream stream(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(stream), {});
    }
};

// The pens of a masked line of screen bytes, by the tests' own unpacker: transparent where the mask is set.
std::vector<int> maskedLinePens(int mode, const unsigned char* bytes, int width, int transparent) {
    std::vector<int> pens;
    for (int k = 0; k < width; ++k) {
        // A masked line holds a pair of bytes for each screen byte, the mask at 2k and the data at
        // 2k+1, so byte k's pair starts at 2k.
        const std::vector<int> mask = unpackByte(mode, bytes[2 * k]);
        const std::vector<int> data = unpackByte(mode, bytes[2 * k + 1]);
        for (std::size_t p = 0; p < data.size(); ++p) {
            // A pixel with any mask bit set reads as the transparent pen whatever its data holds;
            // otherwise it takes the data byte's pen.
            pens.push_back(mask[p] != 0 ? transparent : data[p]);
        }
    }
    return pens;
}

TEST_F(BlockCopiesRun, DistinctMirroredShiftedBlocksDecodeBackToThePicture) {
    // Mode 1, two blocks of 4 x 2 pixels, the second the mirror of the first; pen 0 transparent.
    const Bytes pixels = {1, 2, 0, 3, 3, 0, 2, 1, //
                          0, 0, 1, 2, 2, 1, 0, 0};
    // An 8 by 2 picture, so its two 4-pixel halves give the face and its mirror.
    const std::string source = write("s.bmp", makeBmp(8, 2, pixels));
    const std::string target = path("t.bin");
    const std::string index = path("t.idx");
    ConverterSettings settings;
    settings.mode = 1;
    settings.MULX = 1;
    settings.MULY = 2;
    settings.transparentPen = 0;
    settings.transparentPenText = "0";
    // Level 2 is -U, so the second block can be found as the mirror of the first instead of being
    // stored again.
    settings.uniqueBlocks = 2;
    settings.mirrorCopies = true;
    settings.shiftCopies = true;
    // Settings keep these c_str pointers, so index, source and target must stay alive until the
    // run and the preview are done.
    settings.indexPath = index.c_str();
    settings.sourcePath = source.c_str();
    settings.targetPath = target.c_str();
    FilePtr script = fileWith(std::string("0 0 1 1 2 1\n"));
    auto converter = freshConverter();
    // An empty line in the result means the run succeeded; a message there stops the test before
    // the files are read.
    ASSERT_EQ(runConverter(*converter, settings, script.get()).line, "");
    // Block 0 is the first distinct block, and block 1 is that same block with the mirror bit set.
    EXPECT_EQ(read(index), (Bytes{0x00, indexMirrorBit}));

    // One distinct block: its face then three shifted copies, then the mirror's face and its copies.
    const CutRecord& cut = converter->cuts.at(0);
    const Bytes bytes = read(target);
    // A face is 4 bytes: 2 (a mask and a data byte) times 1 screen byte times 2 lines.
    const int blockBytes = 2 * 1 * 2;
    // A shifted copy is one screen byte wider: 2 x 2 x 2 = 8 bytes.
    const int shiftedBytes = 2 * 2 * 2;
    // A stride is the face and three shifted copies, stored once for the face and once for the
    // mirror: 2 * (4 + 24) = 56. With a single distinct block, the target is exactly one stride.
    ASSERT_EQ(cut.stride, 2 * (blockBytes + 3 * shiftedBytes));
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(cut.stride));
    PreviewPicture preview;
    ASSERT_EQ(drawPreview(*converter, settings, preview), "");
    int place = 0;
    // place numbers the eight copies 0 to 7 in their output order, which is also their preview row
    // order.
    for (int face = 0; face < 2; ++face) {
        for (int shift = 0; shift < 4; ++shift, ++place) {
            SCOPED_TRACE(::testing::Message() << "face " << face << " shift " << shift);
            const int width = shift == 0 ? 1 : 2;
            // Start of the copy in the target. For example, face 1 shift 2 gives 28 + 4 + 1 * 8 =
            // 40.
            const int offset = face * (blockBytes + 3 * shiftedBytes) +
                               (shift == 0 ? 0 : blockBytes + (shift - 1) * shiftedBytes);
            // Each copy a row of the preview: 2 preview pixels a mode 1 pixel, two a line, a gap between.
            const int previewTop = 1 + place * (2 * 2 + 1);
            for (int line = 0; line < 2; ++line) {
                // The line starts as pen 0, which is where uncovered pixels and transparent source
                // pixels read.
                std::vector<int> expected(static_cast<std::size_t>(4 * width), 0);
                for (int x = 0; x < 4; ++x) {
                    // The mirror face reads the source line from its right end.
                    const int from = face == 0 ? x : 3 - x;
                    // A shift of s moves the pixels right, so with s = 3 source pixel 0 lands at 3
                    // in the 8-pixel line.
                    expected[static_cast<std::size_t>(x + shift)] =
                        pixels[static_cast<std::size_t>(line * 8 + from)];
                }
                EXPECT_EQ(
                    maskedLinePens(1, &bytes[static_cast<std::size_t>(offset + line * 2 * width)], width, 0),
                    expected);
                std::vector<int> shown;
                shown.reserve(static_cast<std::size_t>(4 * width));
                for (int x = 0; x < 4 * width; ++x) {
                    // Column 1 + 2x skips the border and takes the first of the 2 preview pixels
                    // of each mode 1 pixel; rows step by 2 a line.
                    shown.push_back(preview.pens[static_cast<std::size_t>(
                        (previewTop + 2 * line) * preview.width + 1 + 2 * x)]);
                }
                EXPECT_EQ(shown, expected);
            }
        }
    }
}

TEST_F(BlockCopiesRun, IndexAndCopiesInTheCSource) {
    // Mode 0, three 2 x 1 blocks: A, B, A. -u writes A and B once with the index 0, 1, 0.
    const std::string source = write("s.bmp", makeBmp(6, 1, Bytes{1, 2, 3, 4, 1, 2}));
    const std::string target = path("t.c");
    ConverterSettings settings;
    settings.MULX = 1;
    settings.MULY = 1;
    // Level 1 is -u, which shares only equal blocks. With mirrorCopies, each stored block is
    // followed by its mirror, which gives STRIDE 2 and MIRROR 1.
    settings.uniqueBlocks = 1;
    settings.mirrorCopies = true;
    settings.format = OutputFormat::c;
    settings.formatText = "c";
    settings.sourcePath = source.c_str();
    settings.targetPath = target.c_str();
    FilePtr script = fileWith(std::string("0 0 1 1 3 1 tile\n"));
    auto converter = freshConverter();
    ASSERT_EQ(runConverter(*converter, settings, script.get()).line, "");
    const Bytes text = read(target);
    // The expected text has two distinct blocks of one byte, each with its mirror, and the index
    // 0, 1, 0. The closing count of 4 is COUNT 2 times STRIDE 2.
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "/* gfxcut: s.bmp in mode 0, MULX 1, MULY 1 */\n"
              "\n"
              "#define tile_WIDTH 1 /* screen bytes a line of a block */\n"
              "#define tile_HEIGHT 1 /* lines a block */\n"
              "#define tile_BYTES 1 /* bytes a block */\n"
              "#define tile_COUNT 2 /* blocks */\n"
              "#define tile_OFFSET 0 /* of the first block in the output */\n"
              "#define tile_STRIDE 2 /* bytes from one block and its copies to the next */\n"
              "#define tile_MIRROR 1 /* where a block's mirror starts in its stride */\n"
              "#define tile_FIRST 0 /* the number of the array's first block */\n"
              "#define tile_BLOCKS 3 /* blocks cut, each an entry of the index */\n"
              "const unsigned char tile[tile_COUNT][tile_STRIDE] = {\n"
              "    {\n"
              "        0x84, 0x48,\n"
              "    },\n"
              "    {\n"
              "        0x98, 0x64,\n"
              "    },\n"
              "};\n"
              "\n"
              "/* the unique block of every block cut, bit 7 mirrored, bit 6 flipped with -U */\n"
              "const unsigned char tile_index[tile_BLOCKS] = {\n"
              "    0x00, 0x01, 0x00,\n"
              "};\n"
              "\n"
              "/* end of gfxcut output, bytes so far: 4 */\n");
}

// Each case's options pass scanArguments but are refused by runConverter with the given message,
// and neither the target nor the index file may exist afterwards.
TEST_F(BlockCopiesRun, OptionsThatCannotApplyWriteNothing) {
    const std::string source = write("s.bmp", makeBmp(16, 4, Bytes(64, 1)));
    struct Case {
        std::vector<const char*> arguments;
        std::string script;
        std::string line;
    };
    const std::string index = path("t.idx");
    // The last case's two script lines cut blocks of different sizes, which -u refuses because it
    // needs blocks of one size.
    const Case cases[] = {
        {{"-s", "-f", "scr"},
         "",
         "-f scr writes the picture as a screen, not blocks: -s does not apply to it"},
        {{"-u"},
         "0 0 1 1 1 1\n",
         "-u with a raw target writes its index to a file of its own: name it with -i file"},
        {{"-i", index.c_str()}, "0 0 1 1 1 1\n", "-i writes the index of unique blocks: it takes -u or -U"},
        {{"-u", "-i", index.c_str()},
         "0 0 1 1 1 1\n0 0 2 1 1 1\n",
         "script line 2 cuts blocks of 4 bytes by 2 lines, line 1 of 2 by 2: -u needs blocks of one size"},
    };
    for (const Case& test : cases) {
        // Builds an argv with the program name first, then the case's options, then source and
        // target as the last two arguments.
        std::vector<const char*> arguments = {"gfxcut"};
        arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
        const std::string target = path("t.bin");
        arguments.push_back(source.c_str());
        arguments.push_back(target.c_str());
        ConverterSettings settings;
        // The options are all accepted here, so the refusal being checked comes from the run
        // itself.
        ASSERT_EQ(scanArguments(static_cast<int>(arguments.size()), arguments.data(), settings), "");
        FilePtr script = fileWith(test.script);
        auto converter = freshConverter();
        EXPECT_EQ(runConverter(*converter, settings, script.get()).line, test.line);
        // Every case uses the same target path, so this checks that nothing was written in any of
        // them.
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_FALSE(std::filesystem::exists(index));
    }
}

TEST_F(BlockCopiesRun, MoreDistinctBlocksThanTheIndexNumbers) {
    // 65 different blocks of 16 pixels in mode 2, each with pen 0 leftmost and pen 1 rightmost, so that no
    // block is the mirror of another: more than the 64 numbers of -U's index byte.
    Bytes pixels;
    // Each block holds the 16 bits of 2 * block + 1, leftmost bit first. Bit 0 is always 1, so the
    // rightmost pixel is pen 1; the value is at most 129, so the leftmost pixel is pen 0. For
    // example, block 2 gives 5, ending in pixels 0101.
    for (int block = 0; block < 65; ++block) {
        for (int bit = 0; bit < 16; ++bit) {
            pixels.push_back(static_cast<unsigned char>((2 * block + 1) >> (15 - bit) & 1));
        }
    }
    const std::string source = write("s.bmp", makeBmp(65 * 16, 1, pixels));
    const std::string target = path("t.bin");
    const std::string index = path("t.idx");
    ConverterSettings settings;
    settings.mode = 2;
    settings.MULX = 2;
    settings.MULY = 1;
    settings.uniqueBlocks = 1;
    settings.indexPath = index.c_str();
    settings.sourcePath = source.c_str();
    settings.targetPath = target.c_str();
    // A single cut command with 65 in its block count, so all 65 blocks come from one line.
    FilePtr script = fileWith(std::string("0 0 1 1 65 1\n"));
    auto converter = freshConverter();
    // With -u the 65 distinct blocks are accepted.
    ASSERT_EQ(runConverter(*converter, settings, script.get()).line, "");
    // Repeats the same cut with -U, whose index numbers only 64 distinct blocks.
    settings.uniqueBlocks = 2;
    // The files of the first run are removed so that the exists check below reflects only the
    // refused run.
    std::filesystem::remove(target);
    std::filesystem::remove(index);
    // A new script file is needed because the first run has read the old one to its end.
    script = fileWith(std::string("0 0 1 1 65 1\n"));
    const std::string line = runConverter(*converter, settings, script.get()).line;
    EXPECT_NE(line.find("more than the 64 that -U numbers"), std::string::npos) << line;
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
