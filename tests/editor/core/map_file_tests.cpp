// Tests of map files of another size than the map: the warning start-up leaves, the bytes past the map
// kept and written back after it by Ctrl+S, at exit and into the recovery file.
#include "editor_test_support.h"

#include <stdlib.h>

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

} // namespace
