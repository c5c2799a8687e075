// Tests of the output layouts (masks, zig-zag), the preview drawn back from the bytes, and the names and
// warnings of a script.
#include "converter_settings.h"
#include "converter_state.h"
#include "cutscript.h"
#include "fixtures.h"
#include "packing.h"
#include "preview.h"
#include "screen_mode.h"
#include "sources.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Tests the cut stage on pictures packed straight into packedPicture, without BMP files. It checks
// that buildMaskTables agrees with the fixtures' unpacker, that runCutScript writes plain, zig-zag
// and masked lines in each line order, that drawPreview draws random pens back, and that nameCuts
// and the warnings handle names and script lines. numberedLines and nameScript set up a converter
// the same way for many cases. Every case uses a fresh converter, with buildPackTable called
// before buildMaskTables or packRow. pixelsPerByte gives the pixels of a screen byte in modes 0, 1
// and 2.
constexpr int pixelsPerByte[3] = {2, 4, 8};

// Every byte of every mode and pen: the mask's pixels are all ones exactly on the pen's pixels, and the
// data byte keeps every other pixel and holds pen 0 there.
TEST(MaskTables, OnesOnThePenAndPenZeroInTheData) {
    for (int mode = 0; mode < 3; ++mode) {
        // The highest pen number, used both as the loop bound and as the value of a pixel whose
        // mask bits are all set.
        const int allOnes = pensOfMode(mode) - 1;
        for (int pen = 0; pen <= allOnes; ++pen) {
            // A fresh converter for each pen, so no table built for an earlier pen is left behind.
            auto converter = freshConverter();
            buildPackTable(*converter, mode);
            buildMaskTables(*converter, mode, pen);
            // All 256 byte values are checked, pixel by pixel, against the unpacked mask and data
            // bytes.
            for (int byte = 0; byte < 256; ++byte) {
                const std::vector<int> pixels = unpackByte(mode, static_cast<unsigned char>(byte));
                const std::vector<int> mask = unpackByte(mode, converter->maskBytes[byte]);
                const std::vector<int> data = unpackByte(mode, converter->dataBytes[byte]);
                for (std::size_t k = 0; k < pixels.size(); ++k) {
                    const bool transparent = pixels[k] == pen;
                    ASSERT_EQ(mask[k], transparent ? allOnes : 0) << mode << " " << pen << " " << byte;
                    ASSERT_EQ(data[k], transparent ? 0 : pixels[k]) << mode << " " << pen << " " << byte;
                }
            }
        }
    }
}

// A packed picture whose every byte names its line and column.
std::unique_ptr<Converter> numberedLines() {
    auto converter = freshConverter();
    for (int line = 0; line < packedPictureRows; ++line) {
        for (int byte = 0; byte < packedRowBytes; ++byte) {
            converter->packedPicture[line][byte] = static_cast<unsigned char>(line * 16 + byte);
        }
    }
    buildPackTable(*converter, 0);
    // Mask tables for pen 5 in mode 0, the pen that cut() uses when masked.
    buildMaskTables(*converter, 0, 5);
    return converter;
}

// Runs script with MULX and MULY 1 and returns the bytes written so far. A failure is reported
// through EXPECT_EQ, but the bytes are still returned.
Bytes cut(Converter& converter, const char* script, bool zigZag, bool masked) {
    ConverterSettings settings;
    settings.MULX = 1;
    settings.MULY = 1;
    settings.zigZag = zigZag;
    settings.transparentPen = masked ? 5 : -1;
    FilePtr input = fileWith(std::string(script));
    EXPECT_EQ(runCutScript(converter, settings, input.get()), "");
    return Bytes(converter.outputBuffer, converter.outputBuffer + converter.outputPosition);
}

// Lines of bytes 0..width-1, in the line order given, the 2nd, 4th, ... reversed when zig-zag, each byte
// preceded by its mask when masked.
Bytes expectedLines(const Converter& converter, std::vector<int> lines, int width, bool zigZag, bool masked) {
    Bytes bytes;
    for (std::size_t m = 0; m < lines.size(); ++m) {
        for (int k = 0; k < width; ++k) {
            // The second, fourth and later lines are read right to left when zig-zag.
            const int column = zigZag && m % 2 == 1 ? width - 1 - k : k;
            const unsigned char byte = converter.packedPicture[lines[m]][column];
            // In a masked layout, each mask byte comes before its data byte.
            if (masked) {
                bytes.push_back(converter.maskBytes[byte]);
                bytes.push_back(converter.dataBytes[byte]);
            } else {
                bytes.push_back(byte);
            }
        }
    }
    return bytes;
}

TEST(Layouts, ZigZagAndMasksFollowEveryLineOrder) {
    struct Case {
        const char* script;
        std::vector<int> lines;
    };
    // A negative width gives the Gray order of the lines (0, 1, 3, 2, ...), a negative height
    // reverses the order, and both together reverse the Gray order. Width 3 in each script is the
    // 3 passed to expectedLines.
    const Case cases[] = {
        {"0 0 3 3 1 1", {0, 1, 2}},
        {"0 0 -3 8 1 1", {0, 1, 3, 2, 6, 7, 5, 4}},
        {"0 0 3 -4 1 1", {3, 2, 1, 0}},
        {"0 0 -3 -8 1 1", {7, 6, 4, 5, 1, 0, 2, 3}},
    };
    for (const Case& test : cases) {
        // Bit 0 turns zig-zag on and bit 1 turns masks on, so each script runs in all four
        // layouts.
        for (int variant = 0; variant < 4; ++variant) {
            const bool zigZag = variant & 1;
            const bool masked = variant & 2;
            auto converter = numberedLines();
            EXPECT_EQ(cut(*converter, test.script, zigZag, masked),
                      expectedLines(*converter, test.lines, 3, zigZag, masked))
                << test.script << " zig-zag " << zigZag << " masked " << masked;
        }
    }
}

// A source of random pens packed in mode, drawn back through every layout: each pixel of each block in the
// preview is the source's pen.
TEST(Preview, DrawsTheSourcePensBackThroughEveryLayout) {
    // A fixed seed keeps the random pens the same on every run.
    std::mt19937 random(11);
    // The scripts mix signs of width and height, and the last one has two cut commands, whose
    // blocks are drawn one below the other.
    const char* scripts[] = {"0 0 2 4 3 2\n", "1 0 -1 8 2 1\n", "0 1 2 -3 2 2\n", "2 0 -2 -16 1 1\n",
                             "0 0 1 1 1 1\n3 2 2 2 2 2\n"};
    for (int mode = 0; mode < 3; ++mode) {
        auto converter = freshConverter();
        buildPackTable(*converter, mode);
        const int width = 16 * pixelsPerByte[mode];
        std::vector<std::vector<unsigned char>> source(40, std::vector<unsigned char>(width));
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < width; ++x) {
                source[y][x] = static_cast<unsigned char>(random() % pensOfMode(mode));
            }
            // Each source row is packed into the picture line of the same number.
            packRow(*converter, mode, source[y].data(), width, converter->packedPicture[y]);
        }
        for (const char* script : scripts) {
            for (int variant = 0; variant < 4; ++variant) {
                ConverterSettings settings;
                settings.mode = mode;
                settings.MULX = 1;
                settings.MULY = 2;
                settings.zigZag = variant & 1;
                settings.transparentPen = variant & 2 ? 1 : -1;
                // Mask tables are rebuilt for pen 1 before each masked run.
                if (settings.transparentPen >= 0) {
                    buildMaskTables(*converter, mode, settings.transparentPen);
                }
                FilePtr input = fileWith(std::string(script));
                ASSERT_EQ(runCutScript(*converter, settings, input.get()), "");
                PreviewPicture preview;
                ASSERT_EQ(drawPreview(*converter, settings, preview), "");
                // Preview pixels per source pixel: 4, 2 and 1 for modes 0, 1 and 2.
                const int xScale = 4 >> mode;
                int top = 1;
                for (const CutRecord& record : converter->cuts) {
                    const int blockWidth = record.width * pixelsPerByte[mode];
                    // Rows of blocks in the record, taking across as the blocks in a row.
                    const int down = record.count / record.across;
                    for (int block = 0; block < record.count; ++block) {
                        const int c = block % record.across;
                        const int r = block / record.across;
                        // A 1-column border, then each block is blockWidth * xScale columns plus a
                        // 1-column gap. In mode 1 with 2-byte blocks, blocks start at columns 1,
                        // 18 and 35.
                        const int left = 1 + c * (blockWidth * xScale + 1);
                        // Each line takes 2 preview rows, and each block row adds a 1-row gap.
                        const int blockTop = top + r * (record.height * 2 + 1);
                        // The block's top line and first pixel in the source.
                        const int sourceTop = record.topLine + r * record.height;
                        const int sourceLeft = (record.firstByte + c * record.width) * pixelsPerByte[mode];
                        for (int y = 0; y < record.height; ++y) {
                            for (int x = 0; x < blockWidth; ++x) {
                                const unsigned char expected = source[sourceTop + y][sourceLeft + x];
                                const unsigned char drawn =
                                    preview.pens[(blockTop + 2 * y + 1) * preview.width + left + x * xScale +
                                                 xScale - 1];
                                ASSERT_EQ(drawn, expected)
                                    << script << " mode " << mode << " variant " << variant << " block "
                                    << block << " at " << x << "," << y;
                            }
                        }
                    }
                    // The next record is drawn below all the block rows of this one.
                    top += down * (record.height * 2 + 1);
                }
            }
        }
    }
}

// Runs script over a numbered picture 16 bytes by 8 lines and names its cuts for format.
struct Named {
    // Message from runCutScript, or from nameCuts when the script passed; empty on success.
    std::string failure;
    // The name of every cut record, including the ones the naming refused.
    std::vector<std::string> names;
    // Warnings the converter collected while running the script and naming the cuts.
    std::vector<std::string> warnings;
};

// Uses the numbered 16 by 8 picture and the target out/tiles.bin, so default names start with
// tiles. nameCuts runs only when the script succeeded.
Named nameScript(const char* script, OutputFormat format, const std::string& earlierText = {}) {
    auto converter = numberedLines();
    converter->pictureBytes = 16;
    converter->pictureRows = 8;
    ConverterSettings settings;
    settings.MULX = 1;
    settings.MULY = 1;
    settings.format = format;
    settings.targetPath = "out/tiles.bin";
    FilePtr input = fileWith(std::string(script));
    Named named;
    named.failure = runCutScript(*converter, settings, input.get());
    if (named.failure.empty()) {
        named.failure = nameCuts(*converter, settings, earlierText);
    }
    for (const CutRecord& record : converter->cuts) {
        named.names.push_back(record.name);
    }
    named.warnings = converter->warnings;
    return named;
}

TEST(Names, GivenOrMadeFromTheTargetAndTheLine) {
    struct Case {
        const char* script;
        OutputFormat format;
        std::string failure;
        std::vector<std::string> names;
    };
    using Names = std::vector<std::string>;
    // Default names use the script line number, so comment lines count, as in tiles_3. A line with
    // no bytes gets no name, so hero is not defined twice. C names match case-sensitively while
    // the assembler's do not. HL is reserved only in assembler.
    const Case cases[] = {
        {"0 0 1 1 1 1 hero\n# comment\n0 0 1 1 1 1\n0 0 1 1 1 1 ; not a name\n", OutputFormat::c, "",
         Names{"hero", "tiles_3", "tiles_4"}},
        {"0 0 1 1 1 1\t_walls2 and words after it\n", OutputFormat::asm_, "", Names{"_walls2"}},
        // the name is only read: commands without bytes get none
        {"0 0 1 1 1 0 hero\n0 0 1 1 1 1 hero\n", OutputFormat::c, "", Names{"hero"}},
        {"0 0 1 1 1 1 hero\n0 0 1 1 1 1 hero\n", OutputFormat::c, "script line 2: name hero is defined twice",
         Names{"hero", "hero"}},
        {"0 0 1 1 1 1 hero\n0 0 1 1 1 1 hero_COUNT\n", OutputFormat::c,
         "script line 2: name hero_COUNT is defined twice", Names{"hero", "hero_COUNT"}},
        {"0 0 1 1 1 1 Hero\n0 0 1 1 1 1 hero\n", OutputFormat::c, "", Names{"Hero", "hero"}},
        {"0 0 1 1 1 1 Hero\n0 0 1 1 1 1 hero\n", OutputFormat::asm_,
         "script line 2: name hero is defined twice", Names{"Hero", "hero"}},
        {"0 0 1 1 1 1 hero.left\n", OutputFormat::c,
         "script line 1: name \"hero.left\" is not a C identifier", Names{"hero.left"}},
        {"0 0 1 1 1 1 int\n", OutputFormat::c, "script line 1: name \"int\" is a reserved word",
         Names{"int"}},
        {"0 0 1 1 1 1 HL\n", OutputFormat::asm_, "script line 1: name \"HL\" is a reserved word",
         Names{"HL"}},
        {"0 0 1 1 1 1 hl\n", OutputFormat::c, "", Names{"hl"}},
    };
    for (const Case& test : cases) {
        Named named = nameScript(test.script, test.format);
        EXPECT_EQ(named.failure, test.failure) << test.script;
        EXPECT_EQ(named.names, test.names) << test.script;
    }
}

TEST(Names, AnAppendedFragmentDefinesNothingTwice) {
    // What an earlier run wrote: a default name of line 1 and a given one.
    const std::string earlier = "#define tiles_1_WIDTH 1\nconst unsigned char tiles_1[1][1] = {\n"
                                "#define hero_WIDTH 1\nconst unsigned char hero[1][1] = {\n"
                                "/* end of gfxcut output, bytes so far: 36 */\n";
    // The count is read from the closing comment of earlier text, and empty text gives 0.
    EXPECT_EQ(earlierOutputBytes(earlier), 36);
    EXPECT_EQ(earlierOutputBytes(""), 0);
    Named named = nameScript("0 0 1 1 1 1\n", OutputFormat::c, earlier);
    EXPECT_EQ(named.failure, "");
    EXPECT_EQ(named.names, std::vector<std::string>{"tiles_1_2"});
    named = nameScript("0 0 1 1 1 1 hero\n", OutputFormat::c, earlier);
    EXPECT_EQ(named.failure, "script line 1: name hero is defined twice (the target already defines it)");
    // A palette already there is not written again, so its names are free of it.
    ConverterSettings settings;
    settings.targetPath = "out/tiles.c";
    // A palette is found by the target's stem followed by _firmware, in either C or assembler
    // text.
    EXPECT_FALSE(earlierHasPalette(settings, earlier));
    EXPECT_TRUE(earlierHasPalette(settings, earlier + "const unsigned char tiles_firmware[2] = {\n"));
    EXPECT_TRUE(earlierHasPalette(settings, "tiles_firmware:\n    db 001h, 018h\n"));
    const std::string earlierAssembler = "hero_WIDTH: equ 1 ; screen bytes\nhero:\n    db 000h\n";
    named = nameScript("0 0 1 1 1 1 hero\n", OutputFormat::asm_, earlierAssembler);
    EXPECT_EQ(named.failure, "script line 1: name hero is defined twice (the target already defines it)");
}

TEST(Warnings, NameTheLineOfEveryCommandThatCutsNothingReachesPastThePictureOrIsReadAsAComment) {
    struct Case {
        const char* script;
        std::vector<std::string> warnings;
    };
    using Lines = std::vector<std::string>;
    // The cases cover zero or negative sizes, separators, reaching past the picture, empty
    // scripts, and lines that look like commands but are read as comments.
    const Case cases[] = {
        {"0 0 1 1 1 1\n0 0 16 8 1 1\n", Lines{}},
        // a width of 0 takes no byte; a negative one is Gray order, and takes bytes
        {"0 0 0 1 1 1\n0 0 -1 1 1 1\n",
         Lines{"script line 1: cuts nothing, its numbers read as 0 0 0 1 1 1: a block width, height or count "
               "is 0 or below"}},
        {"0 0 1 0 1 1\n0 0 1 1 0 1\n0 0 1 1 1 -1\n0 0 1 1 1 1",
         Lines{
             "script line 1: cuts nothing, its numbers read as 0 0 1 0 1 1: a block width, height or count "
             "is 0 or below",
             "script line 2: cuts nothing, its numbers read as 0 0 1 1 0 1: a block width, height or count "
             "is 0 or below",
             "script line 3: cuts nothing, its numbers read as 0 0 1 1 1 -1: a block width, height or count "
             "is 0 or below"}},
        {"0,0,2,4,2,2\n0, 0, 2, 4, 2, 2\n",
         Lines{"script line 2: cuts nothing, its numbers read as 0 -160 -158 -156 -158 -158: a block width, "
               "height or count is 0 or below (two separators in a row: the second one reads as a digit)"}},
        {"15 0 1 1 1 1\n16 0 1 1 1 1\n0 7 1 1 1 1\n0 7 1 -2 1 1\n0 0 1 1 1 1\n",
         Lines{
             "script line 2: blocks reach past the picture (16 bytes by 8 lines) and take zero bytes there",
             "script line 4: blocks reach past the picture (16 bytes by 8 lines) and take zero bytes there"}},
        {"0 0 -1 6 1 1\n", Lines{}},
        {"0 1 -1 7 1 1\n", // lines 1, 2, 4, 3, 7, 8, 6: line 8 is no picture line
         Lines{
             "script line 1: blocks reach past the picture (16 bytes by 8 lines) and take zero bytes there"}},
        {"", Lines{"the script cuts no byte (0 lines, 0 cut commands)"}},
        // Comments that look like commands: a space, a tab or a sign in front, a letter for a digit.
        {"0 0 1 1 1 1\n 0 0 1 1 1 1\n\t0,0,1,1,1,1\n-1 0 1 1 1 1\nO 4 2 4 8 1\nl 0 1 1 1 1 hero\n",
         [] {
             // The common text of all five comment warnings, joined to each line's cause.
             const std::string comment =
                 " looks like a cut command but is read as a comment: it starts with ";
             return Lines{"script line 2" + comment + "a space", "script line 3" + comment + "a tab",
                          "script line 4" + comment + "a sign",
                          "script line 5" + comment + "the letter O, not a digit",
                          "script line 6" + comment + "the letter l, not a digit"};
         }()},
        // ... but not words, other marks or fewer than six numbers.
        {"0 0 1 1 1 1\nOn 1 2 3 4 5 6\n; 0 0 1 1 1 1\n 0 0 1 1 1\nlevel 1\n", Lines{}},
        {"# only\n\n0 0 0 0 0 0\n",
         Lines{"script line 3: cuts nothing, its numbers read as 0 0 0 0 0 0: a block width, height or count "
               "is 0 or below",
               "the script cuts no byte (3 lines, 1 cut command)"}},
    };
    for (const Case& test : cases) {
        // The bin format is used so naming never fails and only warnings differ.
        Named named = nameScript(test.script, OutputFormat::bin);
        EXPECT_EQ(named.failure, "") << test.script;
        EXPECT_EQ(named.warnings, test.warnings) << test.script;
    }
}

// These lines are refused outright instead of warned about, and the note about two separators is
// added only where they occur.
TEST(Warnings, ARefusedLineWithTwoSeparatorsInARowSaysSo) {
    EXPECT_EQ(
        nameScript("0 0 1  1 1\n", OutputFormat::bin).failure,
        "script line 1: fewer than six numbers (two separators in a row: the second one reads as a digit)");
    EXPECT_EQ(
        nameScript("0  0 1 1 1 1\n", OutputFormat::bin).failure,
        "script line 1: block 0 of row 0 reaches line -160, outside 0..1023 (two separators in a row: the "
        "second one reads as a digit)");
    EXPECT_EQ(nameScript("0 0 1 1 1\n", OutputFormat::bin).failure, "script line 1: fewer than six numbers");
}

} // namespace
