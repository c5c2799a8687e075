// Tests of painting with the mouse and of the flood fill: the cells a stroke paints, gaps filled between
// far pointer positions, one undo step a stroke, and the region Ctrl+F fills in and out of a selection.
#include "editor_test_support.h"

using namespace editortest;

namespace {

// The plain 8 x 6 map seen 4 x 3 at a time; map cell (c, r) is drawn at x 2c + 4, y 2r while the view
// is at 0, 0. Its history is set aside as start-up does.
struct PaintDriver : EditorDriver {
    explicit PaintDriver(const char* rows = nullptr) : EditorDriver(plainDescription()) {
        for (int32_t i = 0; i < 48; ++i) {
            editor.level.mapCells[i] = static_cast<uint8_t>(rows != nullptr ? rows[i] - '0' : i);
        }
        windowClientSize(editor.level.description, editor.clientWidth, editor.clientHeight);
        resetHistory(editor);
    }
    EditorResult mouse(MouseAction action, int32_t column, int32_t row, bool ctrl = true) {
        MouseEvent event;
        event.action = action;
        event.x = 2 * column + 5;
        event.y = 2 * row + 1;
        event.leftHeld = action != MouseAction::leftUp;
        event.ctrl = ctrl;
        return handleMouse(editor, event);
    }
    std::string map() const { return std::string(editor.level.mapCells, editor.level.mapCells + 48); }
    // The map as rows of digits, for maps that hold values below 10.
    std::string rows() const {
        std::string text;
        for (int32_t i = 0; i < 48; ++i) {
            text += static_cast<char>('0' + editor.level.mapCells[i]);
        }
        return text;
    }
};

TEST(Paint, AStrokePaintsEveryCellOnItsWayAndIsOneUndoStep) {
    PaintDriver driver;
    driver.editor.state.brush = 9;
    const std::string before = driver.map();
    EXPECT_TRUE(driver.mouse(MouseAction::leftDown, 0, 0).repaint);
    // One far move: the line from (0, 0) to (3, 2) leaves no gap.
    EXPECT_TRUE(driver.mouse(MouseAction::move, 3, 2).repaint);
    EXPECT_FALSE(driver.mouse(MouseAction::move, 3, 2).repaint); // the same cell again
    driver.mouse(MouseAction::leftUp, 3, 2);
    std::string expected = before;
    for (const int32_t cell : {0, 9, 10, 19}) { // (0, 0), (1, 1), (2, 1), (3, 2)
        expected[cell] = 9;
    }
    EXPECT_EQ(driver.map(), expected);
    const EditorState& state = driver.editor.state;
    EXPECT_EQ(state.modified, 1);
    EXPECT_EQ(
        std::vector<int32_t>({state.cursorColumn, state.cursorRow, state.anchorColumn, state.anchorRow}),
        std::vector<int32_t>({3, 2, 3, 2}));

    EXPECT_TRUE(driver.press(letterKey('Z'), true).repaint);
    EXPECT_EQ(driver.map(), before);
    EXPECT_EQ(state.modified, 0);
    EXPECT_FALSE(undoHistoryStep(driver.editor)); // the whole stroke was one step
    driver.press(letterKey('Y'), true);
    EXPECT_EQ(driver.map(), expected);
}

TEST(Paint, StrokesThatChangeNothingOrAreSplitByAKeyMakeTheRightSteps) {
    PaintDriver driver;
    driver.editor.state.brush = 9;
    driver.mouse(MouseAction::leftDown, 1, 0);
    driver.mouse(MouseAction::leftUp, 1, 0);
    const std::string painted = driver.map();
    // Painting over cells that already hold the brush is no step and leaves the map saved or not as it was.
    markHistorySaved(driver.editor);
    driver.mouse(MouseAction::leftDown, 1, 0);
    driver.mouse(MouseAction::leftUp, 1, 0);
    EXPECT_EQ(driver.editor.state.modified, 0);
    EXPECT_EQ(driver.editor.history.position, 1u);

    // Ctrl+Z in the middle of a stroke takes back what it painted so far; the rest is a step of its own.
    driver.mouse(MouseAction::leftDown, 0, 1);
    driver.press(letterKey('Z'), true);
    EXPECT_EQ(driver.map(), painted);
    driver.mouse(MouseAction::move, 0, 2);
    driver.mouse(MouseAction::leftUp, 0, 2);
    EXPECT_EQ(driver.map()[16], 9);
    EXPECT_EQ(driver.map()[8], 8); // (0, 1) stays undone
    undoHistoryStep(driver.editor);
    EXPECT_EQ(driver.map(), painted);

    // Without Ctrl the press is a click: nothing painted.
    driver.mouse(MouseAction::leftDown, 2, 2, false);
    driver.mouse(MouseAction::leftUp, 2, 2, false);
    EXPECT_EQ(driver.map(), painted);
    EXPECT_EQ(driver.editor.state.cursorColumn, 2);
}

TEST(FloodFill, FillsTheFourConnectedRegionWithinTheSelection) {
    const char* map = "11122222"
                      "12121112"
                      "11121212"
                      "22221112"
                      "11111111"
                      "33333333";
    struct Case {
        const char* name;
        int32_t cursorColumn, cursorRow, anchorColumn, anchorRow, brush;
        const char* expected; // null: nothing changes
    };
    const Case cases[] = {
        {"the corner region, which no diagonal leaves", 0, 0, 0, 0, 5,
         "55522222"
         "52521112"
         "55521212"
         "22221112"
         "11111111"
         "33333333"},
        {"a region winding through the map", 4, 1, 4, 1, 5,
         "11122222"
         "12125552"
         "11125252"
         "22225552"
         "55555555"
         "33333333"},
        {"within a 2 x 4 selection", 4, 1, 5, 4, 5,
         "11122222"
         "12125512"
         "11125212"
         "22225512"
         "11115511"
         "33333333"},
        {"the brush is the cell's value", 0, 0, 2, 2, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintDriver driver(map);
        EditorState& state = driver.editor.state;
        state.cursorColumn = c.cursorColumn;
        state.cursorRow = c.cursorRow;
        state.anchorColumn = c.anchorColumn;
        state.anchorRow = c.anchorRow;
        state.brush = c.brush;
        const EditorResult result = driver.press(letterKey('F'), true);
        EXPECT_TRUE(result.handled);
        EXPECT_EQ(driver.rows(), c.expected != nullptr ? c.expected : map);
        EXPECT_EQ(state.modified, c.expected != nullptr ? 1 : 0);
        EXPECT_EQ(
            std::vector<int32_t>({state.cursorColumn, state.cursorRow, state.anchorColumn, state.anchorRow}),
            std::vector<int32_t>({c.cursorColumn, c.cursorRow, c.anchorColumn, c.anchorRow}));
        // One step takes it all back; none was made when nothing changed.
        EXPECT_EQ(undoHistoryStep(driver.editor), c.expected != nullptr);
        EXPECT_EQ(driver.rows(), map);
    }
}

TEST(FloodFill, AWholeMapOfOneValueFitsTheFixedStack) {
    TileDescription d = plainDescription();
    d.mapWidth = d.mapHeight = 128;
    EditorDriver driver(d, 255);
    driver.editor.state.brush = 200;
    driver.placeCursor(64, 64);
    driver.press(letterKey('F'), true);
    EXPECT_EQ(std::count(driver.editor.level.mapCells, driver.editor.level.mapCells + mapCellCapacity, 200),
              mapCellCapacity);
}

TEST(Title, ShowsThePathWhetherSavedTheCursorCellItsValueAndTheBrush) {
    PaintDriver driver;
    driver.editor.level.mapPath = "levels/level.map";
    driver.placeCursor(4, 1);
    driver.editor.state.brush = 5;
    EXPECT_EQ(windowTitle(driver.editor), "levels/level.map - (4,1) = 12 - brush 5");
    driver.press(Key::space);
    EXPECT_EQ(windowTitle(driver.editor), "levels/level.map * - (4,1) = 5 - brush 5");
}

} // namespace
