// A map, or its folder, that vanishes while the editor runs: start-up has read it, the user edits, and
// the save at exit must still keep the edits somewhere and say where.
#include "core/editor_state.h"
#include "editor_files.h"
#include "platform/headless/headless.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string printed; // what the run printed

void collectLine(const std::string& line) {
    printed += line + "\n";
}

std::vector<char> bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Loss {
    const char* name;
    std::function<void(const fs::path& folder)> happen; // what becomes of the map while the editor runs
    bool saved;                                         // the map is written where it was
    const char* editsIn;                                // where the edited map ends up, below the work folder
    const char* reason; // why the save failed; "{}" stands for the map's folder
};

TEST(VanishingMap, EditsAreKeptWhateverBecomesOfTheMap) {
    const fs::path work = fs::path(FAULT_TEST_WORK) / "vanishing";
    const Loss losses[] = {
        {"map deleted", [](const fs::path& folder) { fs::remove(folder / "forest.map"); }, true,
         "levels/forest.map", ""},
        {"folder deleted", [](const fs::path& folder) { fs::remove_all(folder); }, false,
         "tmp/mapedit-forest.map.recovered", "its folder {} is not there"},
        {"map replaced by a folder",
         [](const fs::path& folder) {
             fs::remove(folder / "forest.map");
             fs::create_directory(folder / "forest.map");
         },
         false, "tmp/mapedit-forest.map.recovered", "it is a folder"},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        fs::remove_all(work);
        const fs::path folder = work / "levels";
        fs::create_directories(folder);
        fs::create_directories(work / "tmp");
        for (const char* name : {"forest.dib", "forest.til", "forest.map"}) {
            fs::copy_file(fs::path(EXAMPLES_DIR) / name, folder / name);
        }
        const std::vector<char> before = bytesOf(folder / "forest.map");
        ::setenv("TMPDIR", (work / "tmp").c_str(), 1); // where a recovery file goes

        // The program's own run, with the loss between its start-up, which has read the map, and the rest.
        const auto editor = std::make_unique<Editor>();
        const std::string sheet = (folder / "forest.dib").string();
        const std::string description = (folder / "forest.til").string();
        const std::string map = (folder / "forest.map").string();
        const EditorPaths paths{sheet.c_str(), description.c_str(), map.c_str()};
        std::string error;
        Bitmap loadedSheet;
        ASSERT_TRUE(startEditor(*editor, paths, loadedSheet, error)) << error;
        loss.happen(folder);
        const EditorWindow window = createSessionWindow(*editor);
        ASSERT_NE(window, nullptr);
        headlessQueueKey(*window, HeadlessKey{Key::right, true, false, false});  // brush 1
        headlessQueueKey(*window, HeadlessKey{Key::right, true, false, false});  // brush 2
        headlessQueueKey(*window, HeadlessKey{Key::space, false, false, false}); // painted on cell (0, 0)
        printed.clear();
        const int status = runStartedEditor(*editor, window.get(), collectLine);

        EXPECT_EQ(status, loss.saved ? 0 : 1) << printed;
        if (loss.saved) {
            EXPECT_EQ(printed, "");
        } else {
            std::string reason = loss.reason;
            if (const size_t at = reason.find("{}"); at != std::string::npos) {
                reason.replace(at, 2, folder.string());
            }
            std::string expected = "error: cannot write ";
            expected += map;
            expected += ": ";
            expected += reason;
            expected += "!\nedits saved to ";
            expected += (work / loss.editsIn).string();
            expected += "\n";
            EXPECT_EQ(printed, expected);
        }
        std::vector<char> expected = before;
        expected[0] = 2;
        EXPECT_EQ(bytesOf(work / loss.editsIn), expected);
    }
    ::unsetenv("TMPDIR");
}

} // namespace
