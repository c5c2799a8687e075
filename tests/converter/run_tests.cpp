// Tests of the argument scan, the settings check and the order of a run.
#include "arguments.h"
#include "check_settings.h"
#include "converter_settings.h"
#include "fixtures.h"
#include "run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Result of one scan: usable is true exactly when scanArguments returned an empty fault, and
// settings keeps whatever the scan filled in, even when it failed.
struct Scan {
    bool usable;
    std::string fault; // the usage error
    ConverterSettings settings;
};

// Prepends the program name so the test's arguments stand where argv[1] onward would, then hands
// argc and argv to scanArguments, which writes into result.settings and returns the usage error,
// an empty string meaning the scan can be used.
Scan scan(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "gfxcut");
    Scan result;
    result.fault = scanArguments(static_cast<int>(arguments.size()), arguments.data(), result.settings);
    result.usable = result.fault.empty();
    return result;
}

// Fields left out of a case keep their defaults, seen here as mode 0 and multipliers of 2. The
// cases show that options may come before, between or after the paths, that a later -m wins over
// an earlier one, that signs and leading zeros are read ("010" is 10, "+1" is 1), and that numbers
// past int are clamped: 99999999999 gives 2147483647 and -99999999999 gives -2147483648. A
// negative -y such as -3 passes the scan; checkSettings refuses it later.
TEST(ScanArguments, Cases) {
    struct Case {
        std::vector<const char*> arguments;
        int mode, MULX, MULY;
        bool appendOutput;
    };
    const Case cases[] = {
        {{"a.dib", "b.bin"}, 0, 2, 2, false},
        {{"a.dib", "-m", "1", "b.bin", "-a"}, 1, 2, 2, true},
        {{"-m", "+1", "-x", "010", "-y", "-3", "a.dib", "b.bin"}, 1, 10, -3, false},
        {{"-m", "1", "-m", "2", "a.dib", "b.bin"}, 2, 2, 2, false},
        {{"-x", "+7", "-y", "99999999999", "a.dib", "b.bin"}, 0, 7, 2147483647, false},
        {{"-y", "-99999999999", "a.dib", "b.bin"}, 0, 2, -2147483647 - 1, false},
    };
    // Whatever the options were and wherever they stood, every case must also leave the two paths
    // in sourcePath and targetPath, in their order.
    for (const Case& test : cases) {
        Scan result = scan(test.arguments);
        ASSERT_TRUE(result.usable) << test.arguments.size() << " arguments";
        EXPECT_EQ(result.settings.mode, test.mode);
        EXPECT_EQ(result.settings.MULX, test.MULX);
        EXPECT_EQ(result.settings.MULY, test.MULY);
        EXPECT_EQ(result.settings.appendOutput, test.appendOutput);
        EXPECT_STREQ(result.settings.sourcePath, "a.dib");
        EXPECT_STREQ(result.settings.targetPath, "b.bin");
    }
    // A lone - is a path.
    Scan result = scan({"-", "b.bin"});
    ASSERT_TRUE(result.usable);
    EXPECT_STREQ(result.settings.sourcePath, "-");
}

// The whole text of each fault is compared. The value after -m is taken whatever it looks like, so
// "-m -a" quotes '-a' rather than reading -a as an option. Values are quoted as typed, even an
// empty one, and " +7" with a leading space is refused although "+7" is read in the test above.
TEST(ScanArguments, UsageErrorsNameTheProblem) {
    struct Case {
        std::vector<const char*> arguments;
        const char* fault;
    };
    const Case cases[] = {
        {{"-m", "-a", "a.dib", "b.bin"}, "-m needs 0, 1 or 2, not '-a'"}, // -a is the value of -m
        {{"-m", "0x", "a.dib", "b.bin"}, "-m needs 0, 1 or 2, not '0x'"},
        {{"-x", "abc", "a.dib", "b.bin"}, "-x needs a number, not 'abc'"},
        {{"-y", " +7", "a.dib", "b.bin"}, "-y needs a number, not ' +7'"},
        {{"-x", "", "a.dib", "b.bin"}, "-x needs a number, not ''"},
        {{"a.dib", "b.bin", "-m"}, "-m needs 0, 1 or 2 after it"},
        {{"a.dib", "b.bin", "-p"}, "-p needs firmware colours separated by commas after it"},
        {{"-o", "a.dib", "b.bin"}, "unknown option -o"},
        {{}, "missing the source and target paths"},
        {{"a.dib"}, "missing the target path"},
        {{"a.dib", "b.bin", "c.bin"}, "one path too many: c.bin"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(scan(test.arguments).fault, test.fault);
    }
    // Near misses of an option are unknown options, not paths.
    for (const char* near :
         {"-A", "-ab", "--a", "-m1", "-Z", "-zq", "-help", "--Help", "--versions", "-q3", "-f=c"}) {
        // Each near miss stands before the paths and must be named as an unknown option while
        // leaving appendOutput, zigZag, quiet and showHelp all false, so "-ab" or "-q3" sets no
        // flag from its first letter.
        Scan result = scan({near, "a.dib", "b.bin"});
        EXPECT_EQ(result.fault, std::string("unknown option ") + near);
        EXPECT_FALSE(result.settings.appendOutput || result.settings.zigZag || result.settings.quiet ||
                     result.settings.showHelp);
    }
}

// All of -t, -z, -f, -l, -r and -q are given in one scan, so each one's value must land in its own
// field without being read as another option or a path.
TEST(ScanArguments, NewOptionsMatchWholeArguments) {
    Scan result = scan({"-t", "3", "-z", "-f", "asm", "-l", "m.inc", "-r", "p.png", "-q", "a.dib", "b.bin"});
    ASSERT_TRUE(result.usable);
    EXPECT_EQ(result.settings.transparentPen, 3);
    EXPECT_TRUE(result.settings.zigZag);
    EXPECT_EQ(result.settings.format, OutputFormat::asm_);
    EXPECT_STREQ(result.settings.listingPath, "m.inc");
    EXPECT_STREQ(result.settings.previewPath, "p.png");
    EXPECT_TRUE(result.settings.quiet);
    // --help and --version end the scan wherever they stand, with or without paths.
    EXPECT_TRUE(scan({"-m", "1", "--help", "x"}).settings.showHelp);
    EXPECT_TRUE(scan({"--version"}).settings.showVersion);
    EXPECT_FALSE(scan({"-m", "--help"}).usable); // the value of -m, and no paths
}

// Only the refusal is checked, not its text. In {"-a", "a.dib", "-m", "1"} the "1" is the value of
// -m, so the target path is missing, and each of the six options at the end of a line needs a
// value after it.
TEST(ScanArguments, UsageErrors) {
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"a.dib"},
        {"-a", "a.dib", "-m", "1"},
        {"a.dib", "b.bin", "c.bin"},
        {"-m1", "a.dib", "b.bin"},
        {"a.dib", "b.bin", "-m"},
        {"a.dib", "b.bin", "-x"},
        {"a.dib", "b.bin", "-y"},
        {"a.dib", "b.bin", "-t"},
        {"a.dib", "b.bin", "-f"},
        {"a.dib", "b.bin", "-l"},
        {"a.dib", "b.bin", "-r"},
    };
    for (const auto& arguments : cases) {
        EXPECT_FALSE(scan(arguments).usable) << arguments.size() << " arguments";
    }
}

// checkSettings is given settings set directly, with no scan; an empty reason means they are
// accepted. Modes 0 to 2 pass, and MULX and MULY must be 1 or more, with 2147483647 accepted for
// MULX.
TEST(CheckSettings, RefusesModesAndMultipliersItCannotUse) {
    struct Case {
        int mode, MULX, MULY;
        std::string reason;
    };
    const Case cases[] = {
        {0, 1, 1, ""},
        {2, 2147483647, 9, ""},
        {3, 2, 2, "invalid mode 3 (-m takes 0, 1 or 2)"},
        {-1, 2, 2, "invalid mode -1 (-m takes 0, 1 or 2)"},
        {0, 0, 2, "invalid MULX 0 (-x takes 1 or more)"},
        {0, 2, -3, "invalid MULY -3 (-y takes 1 or more)"},
    };
    // Each case starts from default settings, so only mode, MULX and MULY differ from one case to
    // the next.
    for (const Case& test : cases) {
        ConverterSettings settings;
        settings.mode = test.mode;
        settings.MULX = test.MULX;
        settings.MULY = test.MULY;
        EXPECT_EQ(checkSettings(settings), test.reason);
    }
}

// The highest transparent pen depends on the mode: 15 in mode 0, 3 in mode 1 and 1 in mode 2. The
// scan keeps the -t text as typed, so "", "1x", "-1" and 99999999999 all get through
// scanArguments, are refused here and are quoted unchanged. -f is matched case by case ("C" is
// refused), while the listing's extension is not (".H" is accepted).
TEST(CheckSettings, RefusesPensFormatsAndListingsItCannotUse) {
    struct Case {
        std::vector<const char*> arguments;
        std::string reason;
    };
    const Case cases[] = {
        {{"-t", "15"}, ""},
        {{"-t", "16"}, "invalid transparent pen 16 (-t takes a pen from 0 to 15 in mode 0)"},
        {{"-m", "1", "-t", "3"}, ""},
        {{"-m", "1", "-t", "4"}, "invalid transparent pen 4 (-t takes a pen from 0 to 3 in mode 1)"},
        {{"-m", "2", "-t", "2"}, "invalid transparent pen 2 (-t takes a pen from 0 to 1 in mode 2)"},
        {{"-t", ""}, "invalid transparent pen  (-t takes a pen from 0 to 15 in mode 0)"},
        {{"-t", "1x"}, "invalid transparent pen 1x (-t takes a pen from 0 to 15 in mode 0)"},
        {{"-t", "-1"}, "invalid transparent pen -1 (-t takes a pen from 0 to 15 in mode 0)"},
        {{"-t", "99999999999"},
         "invalid transparent pen 99999999999 (-t takes a pen from 0 to 15 in mode 0)"},
        {{"-f", "bin"}, ""},
        {{"-f", "C"}, "invalid format C (-f takes bin, c, asm, sdas or scr)"},
        {{"-l", "a/b.H"}, ""},
        {{"-l", "b.asm"}, ""},
        {{"-l", "b"},
         "listing b has none of the extensions .h, .s, .asm, .inc (-l writes a C header or an "
         "assembler include)"},
    };
    // Both paths are added so that every scan is usable and only checkSettings decides the case.
    for (const Case& test : cases) {
        std::vector<const char*> arguments = test.arguments;
        arguments.push_back("a.dib");
        arguments.push_back("b.bin");
        Scan result = scan(arguments);
        ASSERT_TRUE(result.usable);
        EXPECT_EQ(checkSettings(result.settings), test.reason);
    }
}

// Each test gets its own folder under CONVERTER_TEST_WORK, named after the test, emptied in SetUp
// and removed in TearDown, so files that one test leaves behind cannot reach another.
class RunConverter : public ::testing::Test {
  protected:
    std::filesystem::path folder;
    void SetUp() override {
        folder = std::filesystem::path(CONVERTER_TEST_WORK) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string write(const char* name, const Bytes& bytes) {
        std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A file that cannot be opened reads as empty Bytes, because the stream iterator then stops at
    // once.
    static Bytes read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_F(RunConverter, TargetThatCannotBeCreatedStopsTheRunBeforeTheScriptIsRead) {
    // An 8 x 2 picture with every one of its 16 pixels at pen 1.
    std::string source = write("a.bmp", makeBmp(8, 2, Bytes(16, 1)));
    std::string target = (folder / "missing" / "b.bin").string();
    ConverterSettings settings;
    settings.sourcePath = source.c_str();
    settings.targetPath = target.c_str();
    FilePtr script = fileWith(std::string("0 0 1 1 1 1\n"));
    auto converter = freshConverter();
    const RunFailure failure = runConverter(*converter, settings, script.get());
    EXPECT_EQ(failure.line, "cannot create target");
    // A script position of 0 shows that the run stopped at the target before reading any script
    // line; line holds the short message and detail names the folder that is not there.
    EXPECT_EQ(std::ftell(script.get()), 0);
    EXPECT_EQ(failure.detail, "cannot create target " + target + ": its folder " +
                                  (folder / "missing").string() + " is not there");
}

TEST_F(RunConverter, SaysWhyTheSourceCannotBeOpened) {
    const std::string missing = (folder / "missing.bmp").string();
    const std::string folderPath = folder.string();
    const std::string target = (folder / "b.bin").string();
    // One source does not exist and the other is the test folder itself; the detail tells ": not
    // found" apart from ": it is a folder".
    for (const std::string& source : {missing, folderPath}) {
        ConverterSettings settings;
        settings.sourcePath = source.c_str();
        settings.targetPath = target.c_str();
        FilePtr script = fileWith(std::string("0 0 1 1 1 1\n"));
        auto converter = freshConverter();
        const RunFailure failure = runConverter(*converter, settings, script.get());
        EXPECT_EQ(failure.line, "cannot open source");
        EXPECT_EQ(failure.detail,
                  "cannot open source " + source + (source == missing ? ": not found" : ": it is a folder"));
    }
}

// The listing and the preview both point into a folder that does not exist. The target's earlier
// bytes {1, 2, 3} must survive either failure, so both files are opened before the target is
// written.
TEST_F(RunConverter, ListingAndPreviewThatCannotBeCreatedLeaveTheTargetAsItWas) {
    std::string source = write("a.bmp", makeBmp(8, 2, Bytes(16, 1)));
    const Bytes earlier = {1, 2, 3};
    std::string target = write("old.bin", earlier);
    const std::string nowhere = (folder / "missing" / "x").string();
    const std::string listing = nowhere + ".h";
    const std::string preview = nowhere + ".png";
    for (int which = 0; which < 2; ++which) {
        ConverterSettings settings;
        settings.sourcePath = source.c_str();
        settings.targetPath = target.c_str();
        (which == 0 ? settings.listingPath : settings.previewPath) = (which == 0 ? listing : preview).c_str();
        FilePtr script = fileWith(std::string("0 0 1 1 1 1\n"));
        auto converter = freshConverter();
        EXPECT_EQ(runConverter(*converter, settings, script.get()).line,
                  which == 0 ? "cannot create listing " + listing : "cannot create preview " + preview);
        EXPECT_EQ(read(target), earlier);
    }
}

// The script's second line "0 0 1" has only three numbers. With and without -a, an existing target
// must keep its earlier bytes, and a target that did not exist must not be left behind.
TEST_F(RunConverter, ScriptFaultKeepsAnExistingTargetAndRemovesANewOne) {
    std::string source = write("a.bmp", makeBmp(8, 2, Bytes(16, 1)));
    const Bytes earlier = {1, 2, 3};
    for (bool append : {false, true}) {
        // old.bin is rewritten with {1, 2, 3} on each outer pass; new.bin is checked for absence
        // only after both targets have run.
        std::string existing = write("old.bin", earlier);
        std::string fresh = (folder / "new.bin").string();
        for (const std::string& target : {existing, fresh}) {
            ConverterSettings settings;
            settings.appendOutput = append;
            settings.sourcePath = source.c_str();
            settings.targetPath = target.c_str();
            FilePtr script = fileWith(std::string("0 0 1 1 1 1\n0 0 1\n"));
            auto converter = freshConverter();
            EXPECT_EQ(runConverter(*converter, settings, script.get()).line,
                      "script line 2: fewer than six numbers");
        }
        EXPECT_EQ(read(existing), earlier) << "append " << append;
        EXPECT_FALSE(std::filesystem::exists(fresh)) << "append " << append;
    }
}

// linked.bmp and linked.h are hard links to the source, and "./s.bmp" and "sub/../linked.h" differ
// from the paths as typed, so a refusal must come from comparing files, not strings. The target is
// checked against the source and the script, the listing against them too, and the preview against
// the target and the listing.
TEST_F(RunConverter, NeverWritesOverItsOwnInputsOrOneOutputOverAnother) {
    const Bytes picture = makeBmp(8, 2, Bytes(16, 1));
    const std::string scriptText = "0 0 1 1 1 1\n";
    struct Case {
        const char* target;
        const char* listing;
        const char* preview;
        const char* line; // {} stands for the refused path
    };
    // s.bmp is the source, s.inc the script, linked.bmp and linked.h hard links to s.bmp.
    const Case cases[] = {
        {"./s.bmp", nullptr, nullptr, "target {} is the source picture: not written over"},
        {"linked.bmp", nullptr, nullptr, "target {} is the source picture: not written over"},
        {"s.inc", nullptr, nullptr, "target {} is the script: not written over"},
        {"t.bin", "sub/../linked.h", nullptr, "listing {} is the source picture: not written over"},
        {"t.bin", "s.inc", nullptr, "listing {} is the script: not written over"},
        {"t.bin", nullptr, "./t.bin", "preview {} is the target: not written over"},
        {"t.bin", "new.h", "new.h", "preview {} is the listing: not written over"},
    };
    std::filesystem::create_directories(folder / "sub");
    const std::string source = write("s.bmp", picture);
    const std::string scriptPath = write("s.inc", Bytes(scriptText.begin(), scriptText.end()));
    std::filesystem::create_hard_link(source, folder / "linked.bmp");
    std::filesystem::create_hard_link(source, folder / "linked.h");
    const Bytes earlier = {1, 2, 3};
    for (const Case& test : cases) {
        // t.bin is rewritten and new.h removed before each case, so every case starts from the
        // same files and a leftover new.h would show a write.
        write("t.bin", earlier);
        std::filesystem::remove(folder / "new.h");
        // Puts each name inside the test folder; nullptr gives an empty string, and the settings
        // then get nullptr instead of that string.
        auto inFolder = [&](const char* path) {
            return path == nullptr ? std::string() : (folder / path).string();
        };
        const std::string target = inFolder(test.target);
        const std::string listing = inFolder(test.listing);
        const std::string preview = inFolder(test.preview);
        ConverterSettings settings;
        settings.sourcePath = source.c_str();
        settings.targetPath = target.c_str();
        settings.listingPath = test.listing == nullptr ? nullptr : listing.c_str();
        settings.previewPath = test.preview == nullptr ? nullptr : preview.c_str();
        std::string line = test.line;
        // The refused path is the last one a case sets: the preview if given, otherwise the
        // listing, otherwise the target. For example, target t.bin with listing s.inc names the
        // listing.
        const std::string refused = test.preview != nullptr   ? preview
                                    : test.listing != nullptr ? listing
                                                              : target;
        line.replace(line.find("{}"), 2, refused);
        // The script is opened from s.inc, the same file that the "is the script" cases name as
        // their target or listing.
        FilePtr script(std::fopen(scriptPath.c_str(), "rb"));
        auto converter = freshConverter();
        EXPECT_EQ(runConverter(*converter, settings, script.get()).line, line);
        EXPECT_EQ(read(source), picture) << line;
        EXPECT_EQ(read(scriptPath), Bytes(scriptText.begin(), scriptText.end())) << line;
        EXPECT_EQ(read((folder / "t.bin").string()), earlier) << line;
        EXPECT_FALSE(std::filesystem::exists(folder / "new.h")) << line;
    }
}

// For c and asm alike, the target is removed and three runs then append to it: the first, with
// "0,26", creates it, the second, with the same list, is accepted, and the third, with "1,24", is
// refused with both lists named and the target left byte for byte as it was.
TEST_F(RunConverter, AppendingWithAnotherPaletteIsRefused) {
    const std::string source = write("s.bmp", makeBmp(8, 2, Bytes(16, 1)));
    for (const char* format : {"c", "asm"}) {
        const std::string target = (folder / "t.src").string();
        std::filesystem::remove(target);
        for (const char* list : {"0,26", "0,26", "1,24"}) {
            const char* arguments[] = {"gfxcut", "-a", "-m",           "2",           "-f", format,
                                       "-p",     list, source.c_str(), target.c_str()};
            ConverterSettings settings;
            // 10 is the number of entries in arguments, including "gfxcut".
            ASSERT_EQ(scanArguments(10, arguments, settings), "");
            const Bytes before = std::filesystem::exists(target) ? read(target) : Bytes();
            FilePtr script = fileWith(std::string("0 0 1 1 1 1\n"));
            auto converter = freshConverter();
            const std::string line = runConverter(*converter, settings, script.get()).line;
            if (std::string(list) == "1,24") {
                EXPECT_EQ(line,
                          "pen list 1,24 differs from 0,26, the palette target " + target + " already holds");
                EXPECT_EQ(read(target), before);
            } else {
                EXPECT_EQ(line, "") << format;
            }
        }
    }
}

} // namespace
