// The metatile flags file: its text read and written back, every refusal naming the file and the line,
// and a level read with and without it.
#include "editor_test_support.h"

#include "level/metatile_flags.h"

using namespace editortest;

namespace {

// Each case reads a text, checks the names and the byte of every metatile, then checks the text
// written from them and that reading that text back gives equal flags. The byte has bit n set for
// the n-th name on the flags line, so "5 ladder solid" under "flags solid ladder" gives 1 | 2 = 3,
// written back in name order as "5 solid ladder". Comments, blank lines, CR line ends, tabs and
// leading zeros are dropped, and metatiles come out in rising order.
TEST(FlagsFile, TextsReadAndWrittenBack) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
        std::vector<std::pair<int, int>> bits; // metatile, its byte
        const char* written;                   // what writing them gives
    };
    const Case cases[] = {
        {"", {}, {}, "flags\n"},
        {"# nothing yet\n\nflags\n", {}, {}, "flags\n"},
        {"flags solid ladder\n2 solid\n5 ladder solid\n",
         {"solid", "ladder"},
         {{2, 1}, {5, 3}},
         "flags solid ladder\n2 solid\n5 solid ladder\n"},
        {"flags a b c d e f g h # all eight\r\n255 h\r\n0 a\r\n7\r\n",
         {"a", "b", "c", "d", "e", "f", "g", "h"},
         {{0, 1}, {255, 128}},
         "flags a b c d e f g h\n0 a\n255 h\n"},
        {"\tflags  _x9\t# tabs and spaces\n  012 _x9 _x9", {"_x9"}, {{12, 1}}, "flags _x9\n12 _x9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MetatileFlags flags;
        std::string error;
        ASSERT_TRUE(readMetatileFlags(c.text, "f.flags", flags, error)) << error;
        EXPECT_EQ(flags.names, c.names);
        MetatileFlags expected;
        expected.names = c.names;
        // Metatiles not listed keep what a default MetatileFlags holds, so the line "7" with no
        // names must leave metatile 7 as it was and unwritten.
        for (const auto& [metatile, byte] : c.bits) {
            expected.bits[metatile] = static_cast<uint8_t>(byte);
        }
        EXPECT_EQ(flags, expected);
        EXPECT_EQ(metatileFlagsText(flags), c.written);
        MetatileFlags again;
        ASSERT_TRUE(readMetatileFlags(metatileFlagsText(flags), "f.flags", again, error)) << error;
        EXPECT_EQ(again, flags);
    }
}

// Line numbers count from 1 and include comment and blank lines, as the second and fourth cases
// show. The duplicate check on flag names ignores case ("solid" and "Solid"), and the one on
// metatiles goes by value while quoting the number as written ("03").
TEST(FlagsFile, BadTextsNameTheFileTheLineAndTheProblem) {
    const std::pair<const char*, const char*> cases[] = {
        {"2 solid\n",
         "error: f.flags line 1: the first line must be \"flags\" and the flags' names, not \"2\"!"},
        {"# names\nflags a b c d e f g h i\n",
         "error: f.flags line 2: a ninth flag \"i\": a metatile has at most 8 flags!"},
        {"flags solid\n1 solid\n2 sold\n",
         "error: f.flags line 3: unknown flag name \"sold\" (the flags line names solid)!"},
        {"flags\n1 solid\n",
         "error: f.flags line 2: unknown flag name \"solid\" (the flags line names no flag)!"},
        {"flags solid Solid\n", "error: f.flags line 1: the flag \"Solid\" is named twice!"},
        {"flags 9lives\n", "error: f.flags line 1: \"9lives\" is no flag name (letters, digits and '_', not "
                           "starting with a digit)!"},
        {"flags solid\n256 solid\n", "error: f.flags line 2: \"256\" is no metatile number (0 to 255)!"},
        {"flags solid\n-1\n", "error: f.flags line 2: \"-1\" is no metatile number (0 to 255)!"},
        {"flags solid\n3 solid\n\n03\n", "error: f.flags line 4: metatile 03 is listed twice!"},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        MetatileFlags flags;
        // A name set beforehand shows whether a failed read wrote anything into the flags.
        flags.names = {"kept"};
        std::string error;
        EXPECT_FALSE(readMetatileFlags(text, "f.flags", flags, error));
        EXPECT_EQ(error, line);
        EXPECT_EQ(flags.names, std::vector<std::string>{"kept"}); // untouched on failure
    }
}

// The flags path is the description's path with .flags in place of .til. Without that file the
// level has no names, saving outputs only the map and no flags file appears. With it, an unchanged
// level leaves the text byte for byte, comment and double space included, and a change rewrites it
// in the written form.
TEST(FlagsFile, ALevelReadsItsFlagsBesideTheDescriptionAndWritesThemOnlyWhenChanged) {
    TemporaryFolder folder;
    for (const char* name : {"forest.dib", "forest.til", "forest.map"}) {
        writeFile(folder.file(name), readFile(std::string(EXAMPLES_DIR) + "/" + name));
    }
    const EditorPaths paths{"-", folder.file("forest.til"), "-"};
    Bitmap loaded;
    std::string error;
    {
        auto level = std::make_unique<Level>();
        ASSERT_TRUE(loadLevel(*level, paths, loaded, error)) << error;
        EXPECT_EQ(level->flagsPath, folder.file("forest.flags"));
        EXPECT_TRUE(level->flags.names.empty());
        EXPECT_EQ(levelSaveOutputs(*level).size(), 1U); // nothing changed: the map alone is written
        ASSERT_FALSE(writeLevelMap(*level).failed());
        EXPECT_FALSE(std::filesystem::exists(level->flagsPath));
    }
    const std::string text = "# forest\nflags solid  ladder\n2 solid\n";
    writeFile(folder.file("forest.flags"), text);
    auto level = std::make_unique<Level>();
    ASSERT_TRUE(loadLevel(*level, paths, loaded, error)) << error;
    EXPECT_EQ(level->flags.bits[2], 1);
    ASSERT_FALSE(writeLevelMap(*level).failed());
    EXPECT_EQ(readFile(folder.file("forest.flags")), text); // not a byte changed
    // The byte 2 sets only the second name's bit, so metatile 3 is written as ladder alone.
    level->flags.bits[3] = 2;
    ASSERT_FALSE(writeLevelMap(*level).failed());
    EXPECT_EQ(readFile(folder.file("forest.flags")), "flags solid ladder\n2 solid\n3 ladder\n");

    writeFile(folder.file("forest.flags"), "flags solid\n1 rock\n");
    auto refused = std::make_unique<Level>();
    EXPECT_FALSE(loadLevel(*refused, paths, loaded, error));
    EXPECT_EQ(error, "error: " + folder.file("forest.flags") +
                         " line 2: unknown flag name \"rock\" (the flags line names solid)!");
}

} // namespace
