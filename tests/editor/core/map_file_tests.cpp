// Tests of map files of another size than the map: the warning start-up leaves, the bytes past the map
// kept and written back after it by Ctrl+S, at exit and into the recovery file; and files another program
// changed while the editor ran, kept and never written over.
#include "editor_test_support.h"

#include <stdlib.h>

#include <functional>

using namespace editortest;

namespace {

// The plain 8 x 6 map (48 cells) in a folder of its own beside its description; any sheet will do.
struct MapFileRun {
    TemporaryFolder folder;
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();
    std::string mapPath = folder.file("level.map");
    std::string error;

    explicit MapFileRun(const std::string& mapBytes) {
        writeFile(folder.file("level.til"), descriptionText(plainDescription(), "1\n"));
        writeFile(mapPath, mapBytes);
    }
    bool start() {
        const std::string description = folder.file("level.til");
        const std::string sheet = std::string(EXAMPLES_DIR) + "/forest.dib";
        const EditorPaths paths{sheet.c_str(), description.c_str(), mapPath.c_str()};
        return startEditor(*editor, paths, error);
    }
};

std::string pattern(size_t length) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i) {
        bytes += static_cast<char>(i * 7 % 251);
    }
    return bytes;
}

TEST(MapFile, ALongFileKeepsItsTailThroughEverySave) {
    const std::string content = pattern(48 + 1000);
    MapFileRun run(content);
    ASSERT_TRUE(run.start()) << run.error;
    EXPECT_EQ(run.editor->level.warnings,
              std::vector<std::string>({"warning: " + run.mapPath +
                                        " holds 1048 bytes, the map 48: the bytes past "
                                        "the map are kept"}));
    ASSERT_EQ(run.editor->level.mapTail.size(), 1000u);

    run.editor->level.mapCells[0] = 9;
    recordHistoryStep(*run.editor, run.editor->state.brush);
    ASSERT_FALSE(saveMapNow(*run.editor).failed());
    std::string expected = content;
    expected[0] = 9;
    EXPECT_EQ(readFile(run.mapPath), expected);

    run.editor->level.mapCells[1] = 9;
    recordHistoryStep(*run.editor, run.editor->state.brush);
    std::string error;
    ASSERT_TRUE(saveMapAtExit(*run.editor, error)) << error;
    expected[1] = 9;
    EXPECT_EQ(readFile(run.mapPath), expected);

    // A map that cannot be written: the recovery file holds the tail too.
    run.editor->level.mapPath = "/dev/full";
    const std::string temporary = run.folder.file("tmp");
    std::filesystem::create_directory(temporary);
    const char* oldTemporary = std::getenv("TMPDIR");
    const std::string kept = oldTemporary != nullptr ? oldTemporary : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    EXPECT_FALSE(saveMapAtExit(*run.editor, error));
    if (oldTemporary != nullptr) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_EQ(readFile(temporary + "/mapedit-full.recovered"), expected);
}

TEST(MapFile, AShortFileIsPaddedWithAWarningAndAnExactOneWithout) {
    MapFileRun shortRun(pattern(10));
    ASSERT_TRUE(shortRun.start()) << shortRun.error;
    EXPECT_EQ(
        shortRun.editor->level.warnings,
        std::vector<std::string>({"warning: " + shortRun.mapPath +
                                  " holds 10 bytes, the map 48: the missing cells start as metatile 0"}));
    EXPECT_TRUE(shortRun.editor->level.mapTail.empty());
    EXPECT_EQ(std::string(shortRun.editor->level.mapCells, shortRun.editor->level.mapCells + 48),
              pattern(10) + std::string(38, '\0'));

    MapFileRun exact(pattern(48));
    ASSERT_TRUE(exact.start()) << exact.error;
    EXPECT_TRUE(exact.editor->level.warnings.empty());
    EXPECT_TRUE(exact.editor->level.mapTail.empty());
}

// What another program does to the level's files while the editor runs, and which files the save then
// finds changed: only a file that exists and holds other bytes than were read counts.
TEST(MapFile, FilesChangedOnDiskAreFoundByTheirContent) {
    struct Case {
        const char* name;
        bool flagsEdited;
        std::function<void(const std::string& map, const std::string& flags)> happen;
        std::vector<const char*> changed; // "map", "flags"
    };
    std::string other = pattern(48);
    other[47] = 'x';
    const Case cases[] = {
        {"nothing", false, [](const std::string&, const std::string&) {}, {}},
        {"map rewritten",
         false,
         [&](const std::string& map, const std::string&) { writeFile(map, other); },
         {"map"}},
        {"map replaced by the same bytes",
         false,
         [](const std::string& map, const std::string&) {
             std::filesystem::remove(map);
             writeFile(map, pattern(48));
         },
         {}},
        {"map longer",
         false,
         [](const std::string& map, const std::string&) { writeFile(map, pattern(48) + "tail"); },
         {"map"}},
        {"map removed",
         false,
         [](const std::string& map, const std::string&) { std::filesystem::remove(map); },
         {}},
        {"flags rewritten, not edited",
         false,
         [](const std::string&, const std::string& flags) { writeFile(flags, "flags solid\n3 solid\n"); },
         {}},
        {"flags rewritten and edited",
         true,
         [](const std::string&, const std::string& flags) { writeFile(flags, "flags solid\n3 solid\n"); },
         {"flags"}},
        {"both rewritten",
         true,
         [&](const std::string& map, const std::string& flags) {
             writeFile(map, other);
             writeFile(flags, "flags solid\n");
         },
         {"map", "flags"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFileRun run(pattern(48));
        const std::string flagsPath = run.folder.file("level.flags");
        writeFile(flagsPath, "flags solid\n1 solid\n");
        ASSERT_TRUE(run.start()) << run.error;
        Level& level = run.editor->level;
        level.mapCells[0] = 9;
        recordHistoryStep(*run.editor, run.editor->state.brush);
        if (c.flagsEdited) {
            level.flags.bits[2] = 1;
        }
        c.happen(run.mapPath, flagsPath);
        std::vector<std::string> expected;
        for (const char* which : c.changed) {
            expected.push_back(std::string(which) == "map" ? run.mapPath : flagsPath);
        }
        EXPECT_EQ(filesChangedOnDisk(level), expected);
    }
}

TEST(MapFile, AMapChangedOnDiskIsKeptAndTheEditsGoToTheRecoveryFile) {
    MapFileRun run(pattern(48));
    ASSERT_TRUE(run.start()) << run.error;
    Level& level = run.editor->level;
    std::string message;
    // A save by Ctrl+S takes the file's new stamp: the next one, with nothing else writing, goes ahead.
    level.mapCells[0] = 9;
    recordHistoryStep(*run.editor, run.editor->state.brush);
    ASSERT_TRUE(saveMapOnRequest(*run.editor, message)) << message;
    level.mapCells[1] = 9;
    recordHistoryStep(*run.editor, run.editor->state.brush);
    ASSERT_TRUE(saveMapOnRequest(*run.editor, message)) << message;
    std::string edited = pattern(48);
    edited[0] = edited[1] = 9;
    ASSERT_EQ(readFile(run.mapPath), edited);

    // Another program writes the map: Ctrl+S and the save at exit keep its file and put the edits beside it.
    const std::string theirs = pattern(40);
    writeFile(run.mapPath, theirs);
    level.mapCells[2] = 9;
    recordHistoryStep(*run.editor, run.editor->state.brush);
    edited[2] = 9;
    const std::string line =
        "error: " + run.mapPath + " has changed on disk since it was read or saved: not written over!";
    EXPECT_FALSE(saveMapOnRequest(*run.editor, message));
    EXPECT_EQ(message, line + "\nedits saved to " + run.mapPath + ".recovered");
    EXPECT_EQ(level.recoveredTo, run.mapPath + ".recovered");
    EXPECT_NE(windowTitle(*run.editor).find(" - changed on disk, edits in " + run.mapPath + ".recovered"),
              std::string::npos);
    EXPECT_TRUE(run.editor->state.modified);
    std::string error;
    EXPECT_FALSE(saveMapAtExit(*run.editor, error));
    EXPECT_EQ(error, line + "\nedits saved to " + run.mapPath + ".recovered-1");
    EXPECT_EQ(readFile(run.mapPath), theirs);
    EXPECT_EQ(readFile(run.mapPath + ".recovered"), edited);
    EXPECT_EQ(readFile(run.mapPath + ".recovered-1"), edited);
}

} // namespace
