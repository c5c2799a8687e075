// Tests of the argument scan, the settings check and the order of a run.
#include "converter.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

struct Scan {
    bool usable;
    ConverterSettings settings;
};

Scan scan(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "gfxcut");
    Scan result;
    result.usable = scanArguments(static_cast<int>(arguments.size()), arguments.data(), result.settings);
    return result;
}

TEST(ScanArguments, Cases) {
    struct Case {
        std::vector<const char*> arguments;
        int mode, MULX, MULY;
        bool appendOutput;
    };
    const Case cases[] = {
        {{"a.dib", "b.bin"}, 0, 2, 2, false},
        {{"a.dib", "-m", "1", "b.bin", "-a"}, 1, 2, 2, true},
        {{"-m", "-a", "a.dib", "b.bin"}, 0, 2, 2, false}, // -a is the value of -m
        {{"-m", "1x", "-x", "0x10", "-y", "-3", "a.dib", "b.bin"}, 1, 0, -3, false},
        {{"-m", "1", "-m", "2", "a.dib", "b.bin"}, 2, 2, 2, false},
        {{"-x", " +7", "-y", "99999999999", "a.dib", "b.bin"}, 0, 7, 2147483647, false},
        {{"-y", "-99999999999", "a.dib", "b.bin"}, 0, 2, -2147483647 - 1, false},
    };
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
    // -A, -ab, --a and a lone - are paths.
    for (const char* path : {"-A", "-ab", "--a", "-", "-m1"}) {
        Scan result = scan({path, "b.bin"});
        ASSERT_TRUE(result.usable);
        EXPECT_STREQ(result.settings.sourcePath, path);
        EXPECT_FALSE(result.settings.appendOutput);
    }
}

TEST(ScanArguments, NewOptionsMatchWholeArguments) {
    Scan result = scan({"-t", "3", "-z", "-f", "asm", "-l", "m.inc", "-r", "p.png", "-q", "a.dib", "b.bin"});
    ASSERT_TRUE(result.usable);
    EXPECT_EQ(result.settings.transparentPen, 3);
    EXPECT_TRUE(result.settings.zigZag);
    EXPECT_EQ(result.settings.format, OutputFormat::asm_);
    EXPECT_STREQ(result.settings.listingPath, "m.inc");
    EXPECT_STREQ(result.settings.previewPath, "p.png");
    EXPECT_TRUE(result.settings.quiet);
    // Near misses are paths, as the older options' are.
    for (const char* path : {"-Z", "-zq", "-help", "--Help", "--versions", "-q3", "-f=c"}) {
        result = scan({path, "b.bin"});
        ASSERT_TRUE(result.usable) << path;
        EXPECT_STREQ(result.settings.sourcePath, path);
        EXPECT_FALSE(result.settings.zigZag || result.settings.quiet || result.settings.showHelp);
    }
    // --help and --version end the scan wherever they stand, with or without paths.
    EXPECT_TRUE(scan({"-m", "1", "--help", "x"}).settings.showHelp);
    EXPECT_TRUE(scan({"--version"}).settings.showVersion);
    EXPECT_FALSE(scan({"-m", "--help"}).usable); // the value of -m, and no paths
}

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
    for (const Case& test : cases) {
        ConverterSettings settings;
        settings.mode = test.mode;
        settings.MULX = test.MULX;
        settings.MULY = test.MULY;
        EXPECT_EQ(checkSettings(settings), test.reason);
    }
}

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
    for (const Case& test : cases) {
        std::vector<const char*> arguments = test.arguments;
        arguments.push_back("a.dib");
        arguments.push_back("b.bin");
        Scan result = scan(arguments);
        ASSERT_TRUE(result.usable);
        EXPECT_EQ(checkSettings(result.settings), test.reason);
    }
}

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
    static Bytes read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_F(RunConverter, TargetThatCannotBeCreatedStopsTheRunBeforeTheScriptIsRead) {
    std::string source = write("a.bmp", makeBmp(8, 2, Bytes(16, 1)));
    std::string target = (folder / "missing" / "b.bin").string();
    ConverterSettings settings;
    settings.sourcePath = source.c_str();
    settings.targetPath = target.c_str();
    FilePtr script = fileWith(std::string("0 0 1 1 1 1\n"));
    auto converter = freshConverter();
    EXPECT_EQ(runConverter(*converter, settings, script.get()), "cannot create target");
    EXPECT_EQ(std::ftell(script.get()), 0);
    EXPECT_EQ(converter->failureDetail, "cannot create target " + target + ": its folder " +
                                            (folder / "missing").string() + " is not there");
}

TEST_F(RunConverter, SaysWhyTheSourceCannotBeOpened) {
    const std::string missing = (folder / "missing.bmp").string();
    const std::string folderPath = folder.string();
    const std::string target = (folder / "b.bin").string();
    for (const std::string& source : {missing, folderPath}) {
        ConverterSettings settings;
        settings.sourcePath = source.c_str();
        settings.targetPath = target.c_str();
        FilePtr script = fileWith(std::string("0 0 1 1 1 1\n"));
        auto converter = freshConverter();
        EXPECT_EQ(runConverter(*converter, settings, script.get()), "cannot open source");
        EXPECT_EQ(converter->failureDetail,
                  "cannot open source " + source + (source == missing ? ": not found" : ": it is a folder"));
    }
}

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
        EXPECT_EQ(runConverter(*converter, settings, script.get()),
                  which == 0 ? "cannot create listing " + listing : "cannot create preview " + preview);
        EXPECT_EQ(read(target), earlier);
    }
}

TEST_F(RunConverter, ScriptFaultKeepsAnExistingTargetAndRemovesANewOne) {
    std::string source = write("a.bmp", makeBmp(8, 2, Bytes(16, 1)));
    const Bytes earlier = {1, 2, 3};
    for (bool append : {false, true}) {
        std::string existing = write("old.bin", earlier);
        std::string fresh = (folder / "new.bin").string();
        for (const std::string& target : {existing, fresh}) {
            ConverterSettings settings;
            settings.appendOutput = append;
            settings.sourcePath = source.c_str();
            settings.targetPath = target.c_str();
            FilePtr script = fileWith(std::string("0 0 1 1 1 1\n0 0 1\n"));
            auto converter = freshConverter();
            EXPECT_EQ(runConverter(*converter, settings, script.get()),
                      "script line 2: fewer than six numbers");
        }
        EXPECT_EQ(read(existing), earlier) << "append " << append;
        EXPECT_FALSE(std::filesystem::exists(fresh)) << "append " << append;
    }
}

} // namespace
