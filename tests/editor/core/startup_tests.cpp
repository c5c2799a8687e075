// Tests of start-up and the event loop in one process: derived paths, the window's title and class,
// the sheet's scaling, system keys, and what happens to the map when the window cannot be made.
#include "editor_test_support.h"

#include <stb/stb_image_write.h>

using namespace editortest;

namespace {

TEST(Startup, DerivedNamesReplaceEverythingFromTheLastDot) {
    EXPECT_EQ(replaceExtension("levels/forest.til", ".dib"), "levels/forest.dib");
    EXPECT_EQ(replaceExtension("a.b", ".dib"), "a.dib");
    EXPECT_EQ(replaceExtension("levels.old/forest", ".map"), "levels.map");
    const std::string longPath = std::string(300, 'x') + "/forest.til";
    EXPECT_EQ(replaceExtension(longPath, ".map"), std::string(300, 'x') + "/forest.map");
}

// The forest example copied into folder/levels, its map edited by the given keys through the headless loop.
struct ForestRun {
    TemporaryFolder folder;
    std::string levels = folder.file("levels");
    int status = -1;
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();
    EditorWindow window;          // the run's, null without one
    bool displayAvailable = true; // false: the window cannot be made, as where there is no display

    ForestRun() {
        std::filesystem::create_directory(levels);
        for (const char* name : {"forest.dib", "forest.til", "forest.map"}) {
            writeFile(levels + "/" + name, readFile(std::string(EXAMPLES_DIR) + "/" + name));
        }
    }
    // runMapEditor's steps, the keys queued in the window the session made.
    void run(const std::vector<HeadlessKey>& keys, const char* sheet = "-", const char* map = "-") {
        const std::string description = levels + "/forest.til";
        const EditorPaths paths{sheet, description.c_str(), map};
        printedLines().clear();
        if (!startMapEditor(*editor, paths, collectLine, collectLine)) {
            status = 1;
            return;
        }
        if (displayAvailable) {
            window = windowWithKeys(*editor, keys);
        }
        status = runStartedEditor(*editor, window.get(), collectLine);
    }
    std::string map() const { return readFile(levels + "/forest.map"); }
};

TEST(Startup, DashesLoadTheSheetAndMapBesideTheDescriptionAndTheTitleIsTheMapPath) {
    ForestRun run;
    run.run({HeadlessKey{Key::space}});
    ASSERT_EQ(run.status, 0);
    Window* window = run.window.get();
    ASSERT_NE(window, nullptr);
    // The title starts with the map path; the fill at (0, 0) left it modified.
    EXPECT_EQ(headlessTitles(window).front(), run.levels + "/forest.map - (0,0) = 1 - brush 0");
    EXPECT_EQ(headlessTitle(window), run.levels + "/forest.map * - (0,0) = 0 - brush 0");
    EXPECT_EQ(headlessCanvas(window).width, 448);
    EXPECT_EQ(headlessCanvas(window).height, 256);
    // Space filled cell (0, 0) with brush 0, and closing the window wrote the map beside the description.
    const std::string map = run.map();
    ASSERT_EQ(map.size(), 24u * 16u);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map.substr(1), readFile(std::string(EXAMPLES_DIR) + "/forest.map").substr(1));
}

TEST(Startup, SystemKeysNeverReachTheEditorAndAltF4Closes) {
    ForestRun run;
    run.run({HeadlessKey{Key::right, false, false, true}, HeadlessKey{functionKey(10)},
             HeadlessKey{Key::space, true, false, true}, HeadlessKey{Key::down},
             HeadlessKey{functionKey(4), false, false, true}, HeadlessKey{Key::space}});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.editor->state.cursorColumn, 0);
    EXPECT_EQ(run.editor->state.cursorRow, 1);
    EXPECT_EQ(run.editor->state.modified, 0); // the Space after Alt+F4 never came
    EXPECT_EQ(run.map(), readFile(std::string(EXAMPLES_DIR) + "/forest.map"));
    EXPECT_EQ(headlessUnhandledKeys(run.window.get()), 3);
}

TEST(Startup, EachCommandKeyIsPaintedBeforeTheNextMessage) {
    ForestRun run;
    run.run({HeadlessKey{Key::right}, HeadlessKey{Key::right}, HeadlessKey{letterKey('Q')}});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(headlessPaintCount(run.window.get()), 3); // the first paint and one for each command key
}

TEST(Startup, WithoutAWindowNothingIsEditedOrWritten) {
    ForestRun run;
    run.displayAvailable = false;
    run.run({HeadlessKey{Key::space}});
    EXPECT_EQ(printedLines(), "error: cannot create window!\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.map(), readFile(std::string(EXAMPLES_DIR) + "/forest.map"));
}

TEST(Startup, TwoEditorsInOneProcessEachTakeOnlyTheirOwnWindowsEvents) {
    ForestRun first;
    ForestRun second;
    ForestRun* runs[] = {&first, &second};
    for (ForestRun* run : runs) {
        const std::string description = run->levels + "/forest.til";
        const EditorPaths paths{"-", description.c_str(), "-"};
        ASSERT_TRUE(startMapEditor(*run->editor, paths, collectLine, collectLine));
    }
    // Both windows filled before either runs.
    first.window = windowWithKeys(*first.editor, {HeadlessKey{Key::right}, HeadlessKey{Key::right}});
    second.window = windowWithKeys(*second.editor, {HeadlessKey{Key::down}});
    EXPECT_EQ(runStartedEditor(*second.editor, second.window.get(), collectLine), 0);
    EXPECT_EQ(runStartedEditor(*first.editor, first.window.get(), collectLine), 0);
    EXPECT_EQ(first.editor->state.cursorColumn, 2);
    EXPECT_EQ(first.editor->state.cursorRow, 0);
    EXPECT_EQ(second.editor->state.cursorColumn, 0);
    EXPECT_EQ(second.editor->state.cursorRow, 1);
    EXPECT_EQ(headlessPaintCount(first.window.get()), 3);
    EXPECT_EQ(headlessPaintCount(second.window.get()), 2);
}

TEST(Startup, ScalesTheSheetOnceByTheWholeProduct) {
    TemporaryFolder folder;
    // A 128 x 64 sheet at pixel scales 2 and 1 and zoom 3/2 becomes 384 x 96.
    std::vector<unsigned char> grey(128 * 64, 0x80);
    ASSERT_NE(stbi_write_png(folder.file("s.png").c_str(), 128, 64, 1, grey.data(), 128), 0);
    TileDescription d = plainDescription();
    d.pixelScaleX = 2;
    d.zoomNumerator = 3;
    d.zoomDenominator = 2;
    writeFile(folder.file("s.til"), descriptionText(d, "1\n"));
    writeFile(folder.file("s.map"), "");
    const std::string sheet = folder.file("s.png");
    const std::string description = folder.file("s.til");
    const std::string map = folder.file("s.map");
    const EditorPaths paths{sheet.c_str(), description.c_str(), map.c_str()};
    auto editor = std::make_unique<Editor>();
    std::string error;
    ASSERT_TRUE(startEditor(*editor, paths, error)) << error;
    EXPECT_EQ(editor->level.sheet.width, 384);
    EXPECT_EQ(editor->level.sheet.height, 96);
    EXPECT_EQ(editor->level.sheet.pixels[0], 0x808080u);
    EXPECT_EQ(std::count(editor->level.mapCells, editor->level.mapCells + mapCellCapacity, 0),
              mapCellCapacity);

    // Sizes that cannot sensibly be allocated are refused, naming the size and the limit.
    d.zoomNumerator = 300;
    d.zoomDenominator = 1;
    writeFile(folder.file("s.til"), descriptionText(d, "1\n"));
    EXPECT_FALSE(startEditor(*editor, paths, error));
    EXPECT_EQ(error,
              "error: " + description +
                  ": the scaled tile sheet would be 76800 x 19200 pixels, at most 16384 a side and 67108864 "
                  "in all!");
    d.zoomNumerator = 1;
    d.pixelScaleX = 1;
    d.screenColumnStepX = 0; // every piece in one column: a window 0 pixels wide
    writeFile(folder.file("s.til"), descriptionText(d, "1\n"));
    EXPECT_FALSE(startEditor(*editor, paths, error));
    EXPECT_NE(error.find("the window would be 0 x 6 pixels, at least 1 and at most 16384"), std::string::npos)
        << error;
}

TEST(Startup, AViewLargerThanTheDesktopOpensAtTheLargestZoomThatFits) {
    // The forest at zoom 4/1 is 896 x 512 pixels; each desktop gets the zoom the forest at that zoom would
    // have from its own description: the same client size, the same scaled sheet, the same picture.
    struct FitCase {
        int32_t maxWidth, maxHeight;
        int32_t numerator, denominator; // the zoom it opens at; 4/1 when it fits as it is
    };
    const FitCase cases[] = {
        {896, 512, 4, 1}, {800, 600, 3, 1}, {640, 480, 2, 1},
        {300, 200, 1, 1}, {100, 60, 1, 3},  {10, 10, 1, 8}, // the smallest zoom that still draws every piece
    };
    const auto forestAt = [](int32_t numerator, int32_t denominator) {
        std::string text = readFile(std::string(EXAMPLES_DIR) + "/forest.til");
        const std::string zoom = "2;zoomNumerator";
        text.replace(text.find(zoom), 1, std::to_string(numerator));
        const std::string below = "1;zoomDenominator";
        text.replace(text.find(below), 1, std::to_string(denominator));
        return text;
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxWidth << " x " << c.maxHeight);
        TemporaryFolder folder;
        for (const char* name : {"forest.dib", "forest.map"}) {
            writeFile(folder.file(name), readFile(std::string(EXAMPLES_DIR) + "/" + name));
        }
        const std::string description = folder.file("forest.til");
        writeFile(description, forestAt(4, 1));
        const EditorPaths paths{"-", description, "-"};
        auto editor = std::make_unique<Editor>();
        Bitmap loaded;
        std::string error;
        ASSERT_TRUE(startEditor(*editor, paths, loaded, error)) << error;
        std::string warning;
        const bool changed = fitViewToScreen(*editor, loaded, c.maxWidth, c.maxHeight, warning);
        EXPECT_EQ(changed, c.numerator != 4);
        EXPECT_EQ(editor->level.description.zoomNumerator, c.numerator);
        EXPECT_EQ(editor->level.description.zoomDenominator, c.denominator);

        writeFile(description, forestAt(c.numerator, c.denominator));
        auto expected = std::make_unique<Editor>();
        ASSERT_TRUE(startEditor(*expected, paths, error)) << error;
        EXPECT_EQ(std::vector<int32_t>({editor->clientWidth, editor->clientHeight}),
                  std::vector<int32_t>({expected->clientWidth, expected->clientHeight}));
        EXPECT_EQ(editor->level.sheet.pixels, expected->level.sheet.pixels);
        Bitmap fitted = blackCanvas(editor->clientWidth, editor->clientHeight);
        Bitmap own = blackCanvas(expected->clientWidth, expected->clientHeight);
        paintMapView(*editor, fitted);
        paintMapView(*expected, own);
        EXPECT_EQ(fitted.pixels, own.pixels);
        if (c.maxWidth == 640) {
            EXPECT_EQ(warning,
                      "warning: " + description +
                          ": the window would be 896 x 512 pixels, more than the 640 x 480 the desktop "
                          "has room for: it opens at zoom 2/1 instead of 4/1");
        }
    }
}

} // namespace
