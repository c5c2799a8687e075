// Tests of undo, redo and Ctrl+S: what each map-changing command gives back, the steps that are not made,
// the redo steps a new command drops, the saved position, and the bound on the history.
#include "editor_test_support.h"

using namespace editortest;

namespace {

// A plain 8 x 6 map holding a pattern, its history set aside as start-up does.
struct HistoryDriver : EditorDriver {
    HistoryDriver() : EditorDriver(plainDescription()) {
        for (int32_t i = 0; i < 48; ++i) {
            editor.level.mapCells[i] = static_cast<uint8_t>(i % 7);
        }
        resetHistory(editor);
    }
    std::string map() const { return std::string(editor.level.mapCells, editor.level.mapCells + 48); }
    EditorResult undo() { return press(letterKey('Z'), true); }
    EditorResult redo() { return press(letterKey('Y'), true); }
    // Count the undos until there is nothing left to undo.
    int32_t undoAll() {
        int32_t count = 0;
        while (undoHistoryStep(editor)) {
            ++count;
        }
        return count;
    }
};

TEST(History, UndoAndRedoGiveBackTheCellsAndTheBrushOfEveryMapCommand) {
    struct Case {
        const char* name;
        void (*setUp)(HistoryDriver&);
        Key key;
        bool shift;
    };
    const Case cases[] = {
        {"Fill keeping a 3 x 2 selection",
         [](HistoryDriver& d) { d.editor.state.anchorColumn = 2, d.editor.state.anchorRow = 1; }, Key::space,
         true},
        {"Cut", [](HistoryDriver& d) { d.editor.state.anchorColumn = 1, d.editor.state.anchorRow = 1; },
         letterKey('X'), false},
        {"Paste",
         [](HistoryDriver& d) {
             d.editor.state.anchorColumn = d.editor.state.anchorRow = 1;
             d.press(letterKey('C'), true);
             d.placeCursor(3, 3);
         },
         letterKey('V'), false},
        {"Replace", [](HistoryDriver&) {}, letterKey('H'), false},
        {"Swap, which changes the brush too", [](HistoryDriver&) {}, letterKey('H'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryDriver driver;
        driver.placeCursor(0, 0);
        driver.editor.state.brush = 5;
        c.setUp(driver);
        const std::string before = driver.map();
        driver.press(c.key, c.key != Key::space, c.shift);
        const std::string after = driver.map();
        const int32_t brushAfter = driver.editor.state.brush;
        ASSERT_NE(after, before);
        const EditorState selection = driver.editor.state;

        const EditorResult undone = driver.undo();
        EXPECT_TRUE(undone.handled);
        EXPECT_EQ(driver.map(), before);
        EXPECT_EQ(driver.editor.state.brush, 5);
        EXPECT_EQ(driver.editor.state.modified, 0);
        EXPECT_TRUE(undone.repaint);
        // Undo leaves the cursor, the anchor and the view where they were.
        EXPECT_EQ(driver.editor.state.cursorColumn, selection.cursorColumn);
        EXPECT_EQ(driver.editor.state.anchorColumn, selection.anchorColumn);
        EXPECT_EQ(driver.editor.state.anchorRow, selection.anchorRow);

        EXPECT_TRUE(driver.redo().handled);
        EXPECT_EQ(driver.map(), after);
        EXPECT_EQ(driver.editor.state.brush, brushAfter);
        EXPECT_EQ(driver.editor.state.modified, 1);
        driver.undo();
        driver.press(letterKey('Z'), true, true); // Ctrl+Shift+Z redoes too
        EXPECT_EQ(driver.map(), after);
    }
}

TEST(History, CommandsThatChangeNothingMakeNoStepAndANewCommandDropsTheRedoSteps) {
    HistoryDriver driver;
    driver.editor.state.brush = 3;
    driver.press(Key::space); // cell (0, 0) was 0
    const std::string filled = driver.map();
    driver.press(letterKey('V'), true); // nothing copied yet
    driver.press(letterKey('H'), true); // the cell already holds the brush
    EXPECT_EQ(driver.undoAll(), 1);
    EXPECT_EQ(driver.editor.state.modified, 0);

    // With nothing to undo or redo, the keys change nothing and ask for no repaint.
    const EditorResult nothing = driver.undo();
    EXPECT_TRUE(nothing.handled);
    EXPECT_FALSE(nothing.repaint);

    driver.redo();
    EXPECT_EQ(driver.map(), filled);
    driver.undo();
    driver.press(Key::right);
    driver.press(Key::space);
    EXPECT_FALSE(redoHistoryStep(driver.editor)); // the first fill cannot come back
    EXPECT_EQ(driver.undoAll(), 1);
    EXPECT_EQ(driver.map()[0], 0);
}

TEST(History, AFillOrCutOverCellsHoldingTheBrushMakesNoStepAndWritesNothingAtExit) {
    struct Case {
        const char* name;
        Key key;
        bool ctrl;
        bool shift;
    };
    const Case cases[] = {
        {"Space on one cell", Key::space, false, false},
        {"Shift+Space on a 3 x 2 selection", Key::space, false, true},
        {"Ctrl+X on a 3 x 2 selection", letterKey('X'), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        HistoryDriver driver;
        driver.editor.level.mapPath = folder.file("level.map");
        // Cells (0, 0) to (2, 1) hold 4, saved so; a step on another cell is undone and may be redone.
        driver.editor.state.brush = 4;
        driver.editor.state.anchorColumn = 2, driver.editor.state.anchorRow = 1;
        driver.press(Key::space, false, true);
        driver.placeCursor(7, 5);
        driver.editor.state.brush = 6;
        driver.press(Key::space);
        driver.undo();
        writeFile(driver.editor.level.mapPath, "saved");
        markHistorySaved(driver.editor);

        driver.placeCursor(0, 0);
        driver.editor.state.anchorColumn = c.shift || c.ctrl ? 2 : 0;
        driver.editor.state.anchorRow = c.shift || c.ctrl ? 1 : 0;
        driver.editor.state.brush = 4;
        const std::string before = driver.map();
        EXPECT_TRUE(driver.press(c.key, c.ctrl, c.shift).handled);
        EXPECT_EQ(driver.map(), before);
        EXPECT_FALSE(driver.editor.state.modified);
        EXPECT_EQ(windowTitle(driver.editor).find(" *"), std::string::npos);
        EXPECT_EQ(driver.editor.history.position, 1u);
        std::string error;
        EXPECT_TRUE(saveMapAtExit(driver.editor, error)) << error;
        EXPECT_EQ(readFile(driver.editor.level.mapPath), "saved");
        EXPECT_TRUE(redoHistoryStep(driver.editor)); // the redo step is still there
    }
}

TEST(History, ZYAndSWithoutCtrlAreStillLeftToTheWindowSystem) {
    HistoryDriver driver;
    driver.editor.state.brush = 3;
    driver.press(Key::space);
    for (const Key key : {letterKey('Z'), letterKey('Y'), letterKey('S')}) {
        EXPECT_FALSE(driver.press(key, false, true).handled);
    }
    EXPECT_EQ(driver.editor.history.position, 1u);
}

TEST(History, TheSavedPositionDecidesWhetherTheMapIsModified) {
    TemporaryFolder folder;
    HistoryDriver driver;
    driver.editor.level.mapPath = folder.file("level.map");
    writeFile(driver.editor.level.mapPath, "old");
    driver.editor.state.brush = 6;

    driver.press(Key::space);
    const EditorResult saved = driver.press(letterKey('S'), true);
    EXPECT_TRUE(saved.handled);
    EXPECT_EQ(driver.message, "");
    EXPECT_EQ(readFile(driver.editor.level.mapPath), driver.map());
    EXPECT_EQ(driver.editor.state.modified, 0);

    driver.press(Key::right);
    driver.press(Key::space);
    driver.undo(); // back at the saved position: closing would not write
    EXPECT_EQ(driver.editor.state.modified, 0);
    driver.undo(); // before it: the file holds other cells than the map
    EXPECT_EQ(driver.editor.state.modified, 1);
    driver.redo();
    EXPECT_EQ(driver.editor.state.modified, 0);

    // A new command after undoing past the save drops the saved position for good: the cells match the
    // file again, but the position is not the saved one.
    driver.undo();
    driver.undo();
    driver.press(Key::left);
    driver.press(Key::space);
    EXPECT_EQ(readFile(driver.editor.level.mapPath), driver.map());
    EXPECT_EQ(driver.editor.state.modified, 1);

    // Saving an unchanged map writes nothing.
    driver.press(letterKey('S'), true);
    writeFile(driver.editor.level.mapPath, "touched");
    driver.press(letterKey('S'), true);
    EXPECT_EQ(readFile(driver.editor.level.mapPath), "touched");
}

TEST(History, AFailedSaveKeepsEverythingAndWritesNothing) {
    TemporaryFolder folder;
    HistoryDriver driver;
    driver.editor.level.mapPath = folder.file("missing/level.map");
    driver.editor.state.brush = 6;
    driver.press(Key::space);
    const EditorResult failed = driver.press(letterKey('S'), true);
    EXPECT_TRUE(failed.handled);
    EXPECT_EQ(driver.message, "error: cannot write " + driver.editor.level.mapPath + ": its folder " +
                                  folder.file("missing") + " is not there!");
    EXPECT_EQ(driver.editor.state.modified, 1);
    EXPECT_EQ(driver.editor.level.mapCells[0], 6);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path)); // no recovery file either
    driver.undo();
    EXPECT_EQ(driver.editor.state.modified, 0); // back to the map as loaded, which the file still holds
}

TEST(History, KeepsAtLeast256StepsAndDropsTheOldestAndTheSavedPositionWithThem) {
    // Whole-map fills, each changing all 48 cells: the ring holds exactly 256 of them.
    HistoryDriver driver;
    driver.placeCursor(7, 5);
    driver.editor.state.anchorColumn = driver.editor.state.anchorRow = 0;
    std::string mapAfterStep44;
    for (int32_t step = 1; step <= 300; ++step) {
        driver.editor.state.brush = step % 2 == 0 ? 1 : 2;
        driver.press(Key::space, false, true);
        if (step == 44) {
            mapAfterStep44 = driver.map();
        }
    }
    EXPECT_EQ(driver.undoAll(), 256);
    EXPECT_EQ(driver.map(), mapAfterStep44);
    EXPECT_EQ(driver.editor.state.modified, 1); // the start, saved as loaded, is out of reach

    // Steps of one cell each: the step records run out first, at 1024.
    HistoryDriver small;
    for (int32_t step = 1; step <= 1100; ++step) {
        small.editor.state.brush = step % 2 == 0 ? 1 : 2;
        small.press(Key::space);
    }
    EXPECT_EQ(small.undoAll(), historyStepCapacity);
    EXPECT_EQ(small.editor.level.mapCells[0], 1); // as step 76 left it
}

} // namespace
