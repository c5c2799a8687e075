// Tests of the cut script: its numbers, the order of the copied lines, and its limits.
#include "converter_settings.h"
#include "converter_state.h"
#include "cutscript.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ReadScriptNumber, Cases) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> numbers;
        int consumed; // characters passed by the last number and its separator
    };
    const Case cases[] = {
        {"12 34", {12, 34}, 6},
        {"0,7\t9", {0, 7, 9}, 6},
        {"-5 --5 ---5", {-5, -5, -5}, 12},
        {"0  0", {0, -160}, 5},                // the second space is the next number's first digit
        {"3x", {3}, 2},                        // any character separates
        {"1 -x", {1, -72}, 5},                 // a first digit can be any character: 'x' counts 72
        {"7 ", {7, -48}, 4},                   // a number that starts on the line's end reads its zero byte
        {"2147483648", {-2147483647 - 1}, 11}, // 32-bit arithmetic wraps
        {"4294967297", {1}, 11},
    };
    for (const Case& test : cases) {
        std::string buffer = std::string(test.text) + '\0' + '\0';
        const char* cursor = buffer.c_str();
        std::vector<std::int32_t> numbers;
        for (std::size_t i = 0; i < test.numbers.size(); ++i) {
            numbers.push_back(readScriptNumber(cursor));
        }
        EXPECT_EQ(numbers, test.numbers) << test.text;
        EXPECT_EQ(cursor - buffer.c_str(), test.consumed) << test.text;
    }
}

// A converter whose packed picture names every byte: line L, byte b holds L * 16 + b.
std::unique_ptr<Converter> numberedPicture() {
    auto converter = freshConverter();
    for (int line = 0; line < packedPictureRows; ++line) {
        for (int byte = 0; byte < packedRowBytes; ++byte) {
            converter->packedPicture[line][byte] = static_cast<unsigned char>(line * 16 + byte);
        }
    }
    return converter;
}

struct Span {
    int line, first, count;
};

Bytes bytesOf(const std::vector<Span>& spans) {
    Bytes bytes;
    for (const Span& span : spans) {
        for (int byte = span.first; byte < span.first + span.count; ++byte) {
            bytes.push_back(static_cast<unsigned char>(span.line * 16 + byte));
        }
    }
    return bytes;
}

Bytes spansOnLines(const std::vector<int>& lines, int first, int count) {
    std::vector<Span> spans;
    spans.reserve(lines.size());
    for (int line : lines) {
        spans.push_back({line, first, count});
    }
    return bytesOf(spans);
}

struct ScriptRun {
    std::string failure;
    Bytes output;
};

ScriptRun runScript(Converter& converter, const std::string& script, int MULX = 2, int MULY = 2) {
    ConverterSettings settings;
    settings.MULX = MULX;
    settings.MULY = MULY;
    FilePtr input = fileWith(script);
    ScriptRun run;
    run.failure = runCutScript(converter, settings, input.get());
    run.output.assign(converter.outputBuffer, converter.outputBuffer + converter.outputPosition);
    return run;
}

TEST(CutScript, BlocksAndLineOrders) {
    struct Case {
        const char* script;
        int MULX, MULY;
        Bytes expected;
    };
    const Case cases[] = {
        {"0 0 1 1 2 1", 2, 2, bytesOf({{0, 0, 2}, {1, 0, 2}, {0, 2, 2}, {1, 2, 2}})},
        {"0 0 -1 4 1 1", 2, 2, spansOnLines({0, 1, 3, 2, 6, 7, 5, 4}, 0, 2)},
        {"0 0 1 -1 1 2", 2, 2, spansOnLines({1, 0, 3, 2}, 0, 2)},
        // units of MULX bytes and MULY lines; blocks row by row, each row left to right
        {"1 2 1 1 2 2", 3, 1, bytesOf({{2, 3, 3}, {2, 6, 3}, {3, 3, 3}, {3, 6, 3}})},
        // Gray order: 8 and 12 lines visit every line once, 3 lines skip one and take one beyond
        {"0 0 -1 8 1 1", 1, 1, spansOnLines({0, 1, 3, 2, 6, 7, 5, 4}, 0, 1)},
        {"0 0 -1 12 1 1", 1, 1, spansOnLines({0, 1, 3, 2, 6, 7, 5, 4, 8, 9, 11, 10}, 0, 1)},
        {"0 0 -1 3 1 1", 1, 1, spansOnLines({0, 1, 3}, 0, 1)},
        {"0 1 -1 3 1 2", 1, 1, spansOnLines({1, 2, 4, 4, 5, 7}, 0, 1)},
        // Gray order bottom to top, from the block's last line
        {"0 0 -1 -10 1 1", 1, 1, spansOnLines({9, 8, 6, 7, 3, 2, 4, 5, 1, 0}, 0, 1)},
        {"0 0 -2 -2 1 2", 1, 4, spansOnLines({7, 6, 4, 5, 1, 0, 2, 3, 15, 14, 12, 13, 9, 8, 10, 11}, 0, 2)},
        // nothing to copy
        {"0 0 1 1 0 1", 2, 2, {}},
        {"0 0 1 1 1 0", 2, 2, {}},
        {"0 0 1 1 -3 1", 2, 2, {}},
        {"0 0 1 1 1 -3", 2, 2, {}},
        {"0 0 0 1 1 1", 2, 2, {}},
        {"0 0 1 0 1 1", 2, 2, {}},
        {"0 900 0 1 40000 40000", 2, 2, {}}, // zero-wide blocks are not even placed
        // commands append one after the other
        {"0 0 1 1 1 1\n3 0 1 1 1 1", 2, 2, bytesOf({{0, 0, 2}, {1, 0, 2}, {0, 6, 2}, {1, 6, 2}})},
    };
    for (const Case& test : cases) {
        auto converter = numberedPicture();
        ScriptRun run = runScript(*converter, test.script, test.MULX, test.MULY);
        EXPECT_EQ(run.failure, "") << test.script;
        EXPECT_EQ(run.output, test.expected) << test.script;
    }
}

TEST(CutScript, CommandLinesCommentsAndSeparators) {
    const std::string script = "# tiles of the first row\n"
                               "\n"
                               " 0 0 1 1 1 1\n"
                               "\t0 0 1 1 1 1\n"
                               "-0 0 1 1 1 1\n"
                               "tiles 0 0 1 1 1 1\n"
                               "0,0,1,1,1,1 and some words 9 9 9\n"
                               "0 0 1 1 1 1 ";
    auto converter = numberedPicture();
    ScriptRun run = runScript(*converter, script);
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.output, bytesOf({{0, 0, 2}, {1, 0, 2}, {0, 0, 2}, {1, 0, 2}}));
}

TEST(CutScript, LongLinesAreReadInFull) {
    // 300 zeros, then the 1 that makes blockX 1.
    const std::string script = std::string(300, '0') + "1 0 1 1 1 1\n";
    auto converter = numberedPicture();
    ScriptRun run = runScript(*converter, script);
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.output, bytesOf({{0, 2, 2}, {1, 2, 2}}));
}

TEST(CutScript, NeedsSixNumbersOnALine) {
    struct Case {
        const char* script;
        std::string failure;
    };
    const Case cases[] = {
        {"0 0 1 1 1", "script line 1: fewer than six numbers"},
        {"0\n", "script line 1: fewer than six numbers"},
        {"# a comment\n0 0 1 1 1 1\n0,0,1,1,1", "script line 3: fewer than six numbers"},
        // a separator or a lone minus sign after the fifth number starts no sixth one, whatever a longer
        // line before it held
        {"0 0 1 1 1 19\n0 0 1 1 1 ", "script line 2: fewer than six numbers"},
        {"0 0 1 1 1 -", "script line 1: fewer than six numbers"},
        {"0 0 1 1 1 --", "script line 1: fewer than six numbers"},
        // two separators: the second is the sixth number's first digit, as ever
        {"0 0 1 1 1  ", ""},
    };
    for (const Case& test : cases) {
        auto converter = numberedPicture();
        EXPECT_EQ(runScript(*converter, test.script).failure, test.failure) << test.script;
    }
}

TEST(CutScript, BlocksStayInsideThePackedPicture) {
    struct Case {
        const char* script;
        int MULX, MULY;
        std::string failure;
    };
    const Case cases[] = {
        {"0 511 1 1 1 1", 2, 2, ""},
        {"0 512 1 1 1 1", 2, 2, "script line 1: block 0 of row 0 reaches line 1024, outside 0..1023"},
        {"0 511 1 1 1 2", 2, 2, "script line 1: block 0 of row 1 reaches line 1024, outside 0..1023"},
        {"0 -1 1 1 1 1", 2, 2, "script line 1: block 0 of row 0 reaches line -2, outside 0..1023"},
        {"0 0 1 -1 1 1", 2, 2, ""},
        {"0 -1 1 -1 1 1", 2, 2, "script line 1: block 0 of row 0 reaches line -1, outside 0..1023"},
        // 6 lines in Gray order visit offsets 0, 1, 3, 2, 6, 7
        {"0 508 -1 3 1 1", 2, 2, ""},
        {"0 509 -1 3 1 1", 2, 2, "script line 1: block 0 of row 0 reaches line 1024, outside 0..1023"},
        {"127 0 1 1 1 1", 2, 2, ""},
        {"128 0 1 1 1 1", 2, 2,
         "script line 1: block 0 of row 0 covers bytes 256..257 of a line, outside 0..255"},
        {"0 0 1 1 1 1\n100 0 1 1 30 1", 2, 2,
         "script line 2: block 28 of row 0 covers bytes 256..257 of a line, outside 0..255"},
        {"0 0 129 1 1 1", 2, 2,
         "script line 1: block 0 of row 0 covers bytes 0..257 of a line, outside 0..255"},
        // a block whose last byte is the first one past the line's end
        {"1 0 255 1 1 1", 1, 1, ""},
        {"1 0 256 1 1 1", 1, 1,
         "script line 1: block 0 of row 0 covers bytes 1..256 of a line, outside 0..255"},
        {"255 0 1 1 1 1\n255 0 2 1 1 1", 1, 1,
         "script line 2: block 0 of row 0 covers bytes 255..256 of a line, outside 0..255"},
        // 256 x 256 bytes fill the output exactly; one byte more does not fit
        {"0 0 256 256 1 1", 1, 1, ""},
        {"0 0 256 256 1 1\n0 0 1 1 1 1", 1, 1, "script line 2: the output grows past 65536 bytes"},
    };
    for (const Case& test : cases) {
        auto converter = numberedPicture();
        EXPECT_EQ(runScript(*converter, test.script, test.MULX, test.MULY).failure, test.failure)
            << test.script;
    }
}

} // namespace

TEST(CutScript, AReadErrorIsAFault) {
    // Reading from a file opened only for writing fails, as a closed standard input does.
    FilePtr unreadable(std::fopen("/dev/null", "w"));
    ASSERT_NE(unreadable, nullptr);
    auto converter = std::make_unique<Converter>();
    ConverterSettings settings;
    EXPECT_EQ(runCutScript(*converter, settings, unreadable.get()),
              "cannot read the script from standard input");
}
