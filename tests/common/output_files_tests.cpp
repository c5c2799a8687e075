// The output transaction: outputs that fail leave every file as it was and no temporary file behind; links,
// devices and two spellings of one new file are handled the same way for every output.
#include "output_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Fixture for tests that run in their own empty folder, named after the test under
// OUTPUT_TEST_WORK, with that folder as the working directory, so bare relative names land inside
// it.
class OutputFiles : public ::testing::Test {
  protected:
    fs::path folder;
    fs::path previous;
    void SetUp() override {
        folder = fs::path(OUTPUT_TEST_WORK) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears anything an earlier run of the same test left behind before the folder is made
        // again.
        fs::remove_all(folder);
        fs::create_directories(folder);
        previous = fs::current_path();
        fs::current_path(folder);
    }
    // Restores the working directory saved in SetUp; without it, later tests would start inside
    // this test's folder.
    void TearDown() override { fs::current_path(previous); }
    static void put(const std::string& path, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before the caller reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string text(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // Every name in the folder, with what each regular file holds.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        // Recursive, so a file made inside sub shows too; links are listed with their target and
        // not followed, so a dangling link compares without error.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            std::string line = fs::relative(entry.path(), folder).string();
            if (entry.is_symlink()) {
                line += " -> " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_regular_file()) {
                line += " = " + text(entry.path().string());
            }
            names.push_back(line);
        }
        // Directory iteration order is unspecified; sorting lets two listings taken at different
        // times compare equal.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(OutputFiles, AFailingOutputChangesNoFileAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        std::vector<OutputFile> outputs;
        FileAction action;
        std::size_t failed;
        const char* reason;
    };
    // The /dev/full case is only added where that device exists, since writing to it fails for
    // lack of space.
    const bool full = fs::exists("/dev/full");
    std::vector<Case> cases = {
        {"header in a missing folder after the target",
         {{"out.c", "new c"}, {"nodir/lvl.h", "new h"}},
         FileAction::create,
         1,
         "its folder nodir is not there"},
        {"a folder as the second output",
         {{"out.c", "new c"}, {"sub", "x"}},
         FileAction::create,
         1,
         "it is a folder"},
        {"a link into a missing folder",
         {{"out.c", "new c"}, {"dangling", "x"}},
         FileAction::create,
         1,
         nullptr},
    };
    if (full) {
        cases.push_back({"a full disk after a regular file",
                         {{"out.c", "new c"}, {"full", "x"}},
                         FileAction::write,
                         1,
                         "the disk is full"});
    }
    // Every case starts from the same layout: sub, out.c holding "old c", a dangling link, and a
    // link to /dev/full where present.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const auto& entry : fs::directory_iterator(folder)) {
            fs::remove_all(entry.path());
        }
        fs::create_directories(folder / "sub");
        put("out.c", "old c");
        fs::create_symlink("nowhere/x.bin", "dangling");
        if (full) {
            fs::create_symlink("/dev/full", "full");
        }
        const std::vector<std::string> before = listing();
        // Starts at 99 so the check below fails if writeOutputs leaves failed unset; each case
        // expects index 1, the second output.
        std::size_t failed = 99;
        const FileError error = writeOutputs(test.outputs, &failed);
        EXPECT_EQ(error.action, test.action);
        EXPECT_EQ(failed, test.failed);
        EXPECT_EQ(error.path, test.outputs[test.failed].path);
        // A null reason checks only the action and the path.
        if (test.reason != nullptr) {
            EXPECT_EQ(fileErrorReason(error), test.reason);
        }
        // An equal listing shows out.c still holds "old c" although it came first, and no
        // temporary file is left.
        EXPECT_EQ(listing(), before);
    }
    if (full) {
        // The device is still there, not replaced by a regular file.
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
}

TEST_F(OutputFiles, WritesThroughLinksKeepsPermissionsAndAppends) {
    put("real.bin", "old");
    ::chmod("real.bin", 0640);
    fs::create_symlink("real.bin", "link.bin");
    fs::create_directories("sub");
    fs::create_symlink("sub/made.txt", "pointer"); // dangling: the file it names is made
    put("log.txt", "one,");
    // The third output sets the append flag, so "two" follows the existing "one,".
    ASSERT_FALSE(writeOutputs({{"link.bin", "new"}, {"pointer", "made"}, {"log.txt", "two", true}}).failed());
    EXPECT_TRUE(fs::is_symlink("link.bin"));
    EXPECT_TRUE(fs::is_symlink("pointer"));
    EXPECT_EQ(text("real.bin"), "new");
    EXPECT_EQ(text("sub/made.txt"), "made");
    EXPECT_EQ(text("log.txt"), "one,two");
    // The mode set with chmod, 0640 (owner read and write, group read), is kept after the write.
    EXPECT_EQ(fs::status("real.bin").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Six entries: real.bin, link.bin, sub, sub/made.txt, pointer and log.txt.
    EXPECT_EQ(listing().size(), 6u); // no temporary file beside any of them
}

TEST_F(OutputFiles, OneFileUnderTwoSpellingsIsOneFileBeforeItExists) {
    fs::create_directories("sub");
    fs::create_symlink("new.h", "alias.h"); // dangling, naming new.h
    put("source.dib", "picture");
    EXPECT_TRUE(sameFile("./new.h", "new.h"));
    EXPECT_TRUE(sameFile("sub/../new.h", (folder / "new.h").string()));
    EXPECT_TRUE(sameFile("alias.h", "new.h"));
    EXPECT_FALSE(sameFile("new.h", "sub/new.h"));
    EXPECT_TRUE(sameFile("./source.dib", "source.dib"));
    // "./new.h" and "new.h" name one file: the clash reports the later output, index 2, and the
    // earlier one, index 1.
    const OutputClash clash = findOutputClash({"out.c", "./new.h", "new.h"}, {"source.dib"});
    EXPECT_EQ(clash.output, 2);
    EXPECT_EQ(clash.other, 1);
    // An output that names an input is reported by both indices: output 1 against input 1.
    const OutputClash input = findOutputClash({"out.c", "./source.dib"}, {"a.til", "source.dib"});
    EXPECT_EQ(input.output, 1);
    EXPECT_EQ(input.input, 1);
    // Minus one means no clash was found.
    EXPECT_EQ(findOutputClash({"a", "b"}, {"c"}).output, -1);
}

TEST_F(OutputFiles, ADeviceIsWrittenDirectlyAndNeverRemoved) {
    if (!fs::exists("/dev/null")) {
        GTEST_SKIP() << "no /dev/null";
    }
    fs::create_symlink("/dev/null", "sink");
    // The device is written through a link and by its own path, and neither write fails.
    ASSERT_FALSE(writeOutputs({{"sink", "bytes"}, {"/dev/null", "more"}}).failed());
    EXPECT_TRUE(fs::is_symlink("sink"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(probeOutput("sink").failed());
    EXPECT_EQ(probeOutput("nodir/x").action, FileAction::create);
    // Only the link sink is in the folder: no temporary file was made beside it.
    EXPECT_EQ(listing().size(), 1u);
}

} // namespace
