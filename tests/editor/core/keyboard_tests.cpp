// Tests of the key commands on a fresh editor: moves and the closing step, brush steps, pick, fill, copy,
// cut, paste, collapse, replace and swap, and the keys that are not commands.
#include "editor_test_support.h"

using namespace editortest;

namespace {

// Cursor position and view origin, compared as a whole through the defaulted ==, so one EXPECT_EQ
// checks all four.
struct Cursor {
    int32_t column, row, viewLeft, viewTop;
    bool operator==(const Cursor&) const = default;
};

// Lets gtest print a Cursor in a failed comparison as "cursor (c, r) view (l, t)" rather than as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Cursor& c) {
    return out << "cursor (" << c.column << ", " << c.row << ") view (" << c.viewLeft << ", " << c.viewTop
               << ")";
}

Cursor cursorOf(const Editor& editor) {
    return {editor.state.cursorColumn, editor.state.cursorRow, editor.state.viewLeft, editor.state.viewTop};
}

// Each case starts from the plain description and changes only the step or size fields its lambda
// sets, so the expected cursor and view come from that change alone.
TEST(Keyboard, MovesFollowTheStepsAndTheClosingStepClampsAndScrolls) {
    struct MoveCase {
        const char* name;
        void (*change)(TileDescription&);
        Cursor start;
        Key key;
        Cursor expected;
    };
    const auto plain = [](TileDescription&) {};
    const auto diagonal = [](TileDescription& d) { d.rightStepRows = 1; };
    // With 10 view columns, End from 0 lands on column 16, and the view scrolls just enough to
    // show it: viewLeft = 16 - 10 + 1 = 7.
    const auto wide = [](TileDescription& d) { d.mapWidth = 40, d.viewColumns = 10; };
    // Sixteen right steps of 0x7FFFFFFF wrap in 32 bits to -16, so End from column 3 gives -13,
    // which clamps to 0 without moving the row.
    const auto huge = [](TileDescription& d) {
        d.rightStepColumns = 0x7FFFFFFF, d.downStepRows = -0x7FFFFFFF;
    };
    // A down step here also moves two columns, so Down from (1, 1) lands on (3, 2).
    const auto knight = [](TileDescription& d) { d.downStepColumns = 2, d.downStepRows = 1; };
    const MoveCase cases[] = {
        {"Right on the last column stays", plain, {7, 0, 4, 0}, Key::right, {7, 0, 4, 0}},
        {"Left on column 0 stays", plain, {0, 2, 0, 0}, Key::left, {0, 2, 0, 0}},
        {"Right scrolls the view by one", plain, {3, 0, 0, 0}, Key::right, {4, 0, 1, 0}},
        {"Up scrolls the view back", plain, {5, 3, 2, 3}, Key::up, {5, 2, 2, 2}},
        {"Down inside the view does not scroll", plain, {0, 3, 0, 3}, Key::down, {0, 4, 0, 3}},
        {"Page Down clamps to the last row", plain, {0, 0, 0, 0}, Key::pageDown, {0, 5, 0, 3}},
        {"Page Up clamps to row 0", plain, {0, 5, 0, 3}, Key::pageUp, {0, 0, 0, 0}},
        {"a diagonal step clamps each coordinate alone", diagonal, {0, 3, 0, 1}, Key::left, {0, 2, 0, 1}},
        {"End moves 16 steps", wide, {0, 0, 0, 0}, Key::end, {16, 0, 7, 0}},
        {"Home moves 16 steps back", wide, {16, 0, 7, 0}, Key::home, {0, 0, 0, 0}},
        {"far steps wrap, then clamp", huge, {3, 2, 0, 0}, Key::end, {0, 2, 0, 0}},
        {"far down steps wrap, then clamp", huge, {3, 2, 0, 0}, Key::pageDown, {3, 5, 0, 3}},
        {"a down step may move columns too", knight, {1, 1, 0, 0}, Key::down, {3, 2, 0, 0}},
    };
    // A fresh driver per case keeps one case's description change and cursor from leaking into the
    // next.
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TileDescription d = plainDescription();
        c.change(d);
        EditorDriver driver(d);
        driver.placeCursor(c.start.column, c.start.row);
        driver.editor.state.viewLeft = c.start.viewLeft;
        driver.editor.state.viewTop = c.start.viewTop;
        const EditorResult result = driver.press(c.key);
        EXPECT_TRUE(result.handled);
        EXPECT_EQ(cursorOf(driver.editor), c.expected);
        // A move without Shift collapses the selection onto the cursor; a repaint is always requested.
        EXPECT_EQ(driver.editor.state.anchorColumn, c.expected.column);
        EXPECT_EQ(driver.editor.state.anchorRow, c.expected.row);
        EXPECT_TRUE(result.repaint);
        // Moves never count as edits, so the modified flag stays 0 in every case.
        EXPECT_EQ(driver.editor.state.modified, 0);
    }
}

// Shift is the third argument of press: the two Shift moves take the cursor from (2, 1) to (3, 2)
// while the anchor stays at (2, 1).
TEST(Keyboard, ShiftMovesStretchTheSelectionFromAFixedAnchor) {
    EditorDriver driver(plainDescription());
    driver.placeCursor(2, 1);
    driver.press(Key::right, false, true);
    driver.press(Key::down, false, true);
    EXPECT_EQ(cursorOf(driver.editor), (Cursor{3, 2, 0, 0}));
    EXPECT_EQ(driver.editor.state.anchorColumn, 2);
    EXPECT_EQ(driver.editor.state.anchorRow, 1);
    driver.press(Key::left); // the first move without Shift starts over
    // Left without Shift takes the cursor from (3, 2) to (2, 2), and the anchor follows it there.
    EXPECT_EQ(driver.editor.state.anchorColumn, 2);
    EXPECT_EQ(driver.editor.state.anchorRow, 2);
}

TEST(Keyboard, AutoRepeatPressesMoveOneStepEach) {
    // A held key arrives as one press per repeat, each one command.
    EditorDriver driver(plainDescription());
    driver.press(Key::right);
    driver.press(Key::right);
    EXPECT_EQ(driver.editor.state.cursorColumn, 2);
}

// A Ctrl step changes the brush, not the cursor; arrows step by one and the other four keys by 16,
// wrapping within mask + 1 values.
TEST(Keyboard, BrushStepsWrapThroughTheMaskAndLeaveCursorAndAnchor) {
    struct BrushCase {
        int32_t mask, brush;
        Key key;
        int32_t expected;
    };
    // Mask 15: Left on 0 wraps to 15 and Right on 15 wraps to 0, and a 16 step comes back to the
    // same brush. Mask 63: 3 + 16 = 19, and 3 - 16 wraps to 51. Mask 0 holds the brush at 0.
    const BrushCase cases[] = {
        {15, 0, Key::left, 15},     {15, 15, Key::right, 0}, {15, 5, Key::up, 4},   {15, 5, Key::down, 6},
        {15, 3, Key::end, 3},       {15, 3, Key::pageUp, 3}, {15, 3, Key::home, 3}, {15, 3, Key::pageDown, 3},
        {63, 3, Key::pageDown, 19}, {63, 3, Key::home, 51},  {0, 0, Key::right, 0}, {0, 0, Key::pageUp, 0},
    };
    for (const BrushCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mask " << c.mask << " brush " << c.brush << " key " << static_cast<int>(c.key));
        EditorDriver driver(plainDescription(), c.mask);
        driver.placeCursor(1, 1);
        driver.editor.state.anchorColumn = 3; // a selection, which a brush step keeps
        driver.editor.state.brush = c.brush;
        // Ctrl held, no Shift; the expected cursor also shows that the view origin does not move.
        driver.press(c.key, true, false);
        EXPECT_EQ(driver.editor.state.brush, c.expected);
        EXPECT_EQ(cursorOf(driver.editor), (Cursor{1, 1, 0, 0}));
        EXPECT_EQ(driver.editor.state.anchorColumn, 3);
    }
}

// The picked value is masked by the level's brush mask, so cell 200 under mask 63 gives brush 8;
// picking edits no cell, so modified stays 0.
TEST(Keyboard, PickTakesTheCellMaskedAndKeepsTheSelection) {
    EditorDriver driver(plainDescription(), 63);
    driver.placeCursor(2, 2);
    driver.editor.state.anchorRow = 0;
    driver.cell(2, 2) = 200;
    driver.press(Key::enter, true, false); // Ctrl makes no difference
    EXPECT_EQ(driver.editor.state.brush, 200 & 63);
    EXPECT_EQ(driver.editor.state.anchorRow, 0);
    EXPECT_EQ(driver.editor.state.modified, 0);
}

// A 3 x 2 selection from (1, 1) to (3, 2), made with Shift held, over cells numbered 10 + column + 8 x row.
EditorDriver& selectThreeByTwo(EditorDriver& driver) {
    // Index i is column i % 8, row i / 8 of the 8 x 6 map, so cell (1, 1) at index 9 holds 19.
    for (int32_t i = 0; i < 48; ++i) {
        driver.editor.level.mapCells[i] = static_cast<uint8_t>(10 + i);
    }
    // The two Shift+Right moves and the Shift+Down leave the cursor at (3, 2) and the anchor at
    // (1, 1).
    driver.placeCursor(1, 1);
    driver.press(Key::right, false, true);
    driver.press(Key::right, false, true);
    driver.press(Key::down, false, true);
    return driver;
}

// Only the first 48 bytes, the plain map's cells, are compared.
std::vector<uint8_t> mapBytes(const Editor& editor) {
    return std::vector<uint8_t>(editor.level.mapCells, editor.level.mapCells + 48);
}

// Indices 9 to 11 and 17 to 19 are columns 1 to 3 of rows 1 and 2. Both keys fill them; only plain
// Space then moves the anchor onto the cursor at (3, 2).
TEST(Keyboard, FillPaintsTheSelectionAndSpaceAloneCollapsesIt) {
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift+Space" : "Space");
        EditorDriver driver(plainDescription());
        selectThreeByTwo(driver);
        driver.editor.state.brush = 9;
        std::vector<uint8_t> expected = mapBytes(driver.editor);
        for (const int32_t i : {9, 10, 11, 17, 18, 19}) {
            expected[i] = 9;
        }
        driver.press(Key::space, false, shift);
        EXPECT_EQ(mapBytes(driver.editor), expected);
        EXPECT_EQ(driver.editor.state.modified, 1);
        EXPECT_EQ(driver.editor.state.anchorColumn, shift ? 1 : 3);
        EXPECT_EQ(driver.editor.state.anchorRow, shift ? 1 : 2);
    }
}

TEST(Keyboard, CopyAndCutTakeTheBlockRowAfterRow) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "Ctrl+X" : "Ctrl+Shift+C");
        EditorDriver driver(plainDescription());
        selectThreeByTwo(driver);
        driver.editor.state.brush = 5;
        std::vector<uint8_t> expected = mapBytes(driver.editor);
        if (cut) {
            for (const int32_t i : {9, 10, 11, 17, 18, 19}) {
                expected[i] = 5;
            }
        }
        // Ctrl+X without Shift cuts and fills the block with the brush; Ctrl+Shift+C copies.
        driver.press(cut ? letterKey('X') : letterKey('C'), true, !cut);
        const EditorState& state = driver.editor.state;
        EXPECT_EQ(state.clipboardWidth, 3);
        EXPECT_EQ(state.clipboardHeight, 2);
        // The block is stored row after row, 3 wide: 19, 20, 21 from row 1, then 27, 28, 29. The
        // seventh byte, 0, shows that nothing was written past the six cells.
        EXPECT_EQ(std::vector<uint8_t>(state.clipboard, state.clipboard + 7),
                  (std::vector<uint8_t>{19, 20, 21, 27, 28, 29, 0}));
        EXPECT_EQ(mapBytes(driver.editor), expected);
        // Only the cut changes cells, so only it sets modified.
        EXPECT_EQ(state.modified, cut ? 1 : 0);
        EXPECT_EQ(state.anchorColumn, 1); // the selection stays
        EXPECT_EQ(state.anchorRow, 1);
    }
}

TEST(Keyboard, PasteWritesTheBlockAtTheSelectionsTopLeftOnlyInsideTheMap) {
    EditorDriver driver(plainDescription());
    driver.press(letterKey('V'), true, false); // nothing copied yet
    EXPECT_EQ(driver.editor.state.modified, 0);
    EXPECT_EQ(mapBytes(driver.editor), std::vector<uint8_t>(48, 0));

    // Shift+Right and Shift+Down from (0, 0) select the 2 x 2 block holding 1 to 4, and Ctrl+C
    // without Shift copies it.
    driver.cell(0, 0) = 1, driver.cell(1, 0) = 2, driver.cell(0, 1) = 3, driver.cell(1, 1) = 4;
    driver.press(Key::right, false, true);
    driver.press(Key::down, false, true);
    driver.press(letterKey('C'), true, false);
    // A 5 x 5 selection from (5, 4) back to (1, 0): the 2 x 2 block lands at (1, 0), nothing else changes.
    driver.placeCursor(5, 4);
    driver.editor.state.anchorColumn = 1;
    driver.editor.state.anchorRow = 0;
    std::vector<uint8_t> expected = mapBytes(driver.editor);
    // The top-left of the selection is the smaller column and the smaller row of its corners, (1,
    // 0): indices 1, 2 and then 9, 10 one row down.
    expected[1] = 1, expected[2] = 2, expected[9] = 3, expected[10] = 4;
    driver.press(letterKey('V'), true, false);
    EXPECT_EQ(mapBytes(driver.editor), expected);
    EXPECT_EQ(driver.editor.state.modified, 1);
    EXPECT_EQ(driver.editor.state.anchorColumn, 1);

    // At the bottom-right corner only the block's top-left cell lies inside the map.
    driver.placeCursor(7, 5);
    // The block now lands at index 47 = 8 × 5 + 7, so the selection's top-left is (7, 5); the
    // block's other cells, at column 8 or row 6, are dropped.
    expected[47] = 1;
    driver.press(letterKey('V'), true, false);
    EXPECT_EQ(mapBytes(driver.editor), expected);
    // Index 48 is where column 8 of row 5 would spill into the next row, and index 56 is cell (8,
    // 6); neither is written.
    EXPECT_EQ(driver.editor.level.mapCells[48], 0);
    EXPECT_EQ(driver.editor.level.mapCells[8 * 6 + 8], 0);
}

TEST(Keyboard, LettersWithoutCtrlChangeNothingButRepaintAndHCollapses) {
    EditorDriver driver(plainDescription());
    selectThreeByTwo(driver);
    const std::vector<uint8_t> before = mapBytes(driver.editor);
    for (const Key key : {letterKey('C'), letterKey('V'), letterKey('X')}) {
        // Without Ctrl these letters still ask for a repaint, but the clipboard stays empty, so
        // nothing was copied.
        EXPECT_TRUE(driver.press(key).repaint);
        EXPECT_EQ(driver.editor.state.clipboardWidth, 0);
    }
    driver.press(letterKey('H'), false, true); // Shift+H keeps the selection
    EXPECT_EQ(driver.editor.state.anchorColumn, 1);
    driver.press(letterKey('H'));
    // Plain H moves the anchor onto the cursor at (3, 2).
    EXPECT_EQ(driver.editor.state.anchorColumn, 3);
    EXPECT_EQ(driver.editor.state.anchorRow, 2);
    EXPECT_EQ(mapBytes(driver.editor), before);
    EXPECT_EQ(driver.editor.state.modified, 0);
}

TEST(Keyboard, ReplaceAndSwapWorkOnTheWholeMap) {
    EditorDriver driver(plainDescription());
    // These eight values fill row 0; the cursor at (0, 0) sits on a 7.
    const std::vector<uint8_t> start = {7, 4, 1, 7, 4, 7, 9, 4};
    std::copy(start.begin(), start.end(), driver.editor.level.mapCells);
    driver.cell(7, 5) = 7; // outside the view and the selection
    driver.placeCursor(0, 0);
    driver.editor.state.brush = 4;

    driver.press(letterKey('H'), true, true); // Swap: every 7 becomes 4 and every 4 becomes 7
    std::vector<uint8_t> swapped = {4, 7, 1, 4, 7, 4, 9, 7};
    EXPECT_EQ(std::vector<uint8_t>(driver.editor.level.mapCells, driver.editor.level.mapCells + 8), swapped);
    EXPECT_EQ(driver.cell(7, 5), 4);
    // The brush takes the other swapped value, 7, the one the cell under the cursor held.
    EXPECT_EQ(driver.editor.state.brush, 7);
    EXPECT_EQ(driver.editor.state.modified, 1);

    driver.press(letterKey('H'), true, true); // again: back to the start
    EXPECT_EQ(std::vector<uint8_t>(driver.editor.level.mapCells, driver.editor.level.mapCells + 8), start);
    EXPECT_EQ(driver.editor.state.brush, 4);

    driver.editor.state.brush = 1;
    driver.press(letterKey('H'), true, false); // Replace: every 7 becomes 1, the brush stays
    EXPECT_EQ(std::vector<uint8_t>(driver.editor.level.mapCells, driver.editor.level.mapCells + 8),
              (std::vector<uint8_t>{1, 4, 1, 1, 4, 1, 9, 4}));
    // Replace reaches cells outside the view and the selection too, such as (7, 5).
    EXPECT_EQ(driver.cell(7, 5), 1);
    EXPECT_EQ(driver.editor.state.brush, 1);
}

TEST(Keyboard, SwapWithABrushBeyondTheCellValues) {
    // Brush 260 writes its low byte, 4, but no cell holds 260: the cells holding 4 stay as they are.
    EditorDriver driver(plainDescription());
    // Mask 511 lets the brush exceed a byte, so brush 260 is kept as it is.
    driver.editor.level.brushMask = 511;
    const std::vector<uint8_t> start = {7, 4, 1, 7};
    std::copy(start.begin(), start.end(), driver.editor.level.mapCells);
    driver.placeCursor(0, 0);
    driver.editor.state.brush = 260;
    driver.press(letterKey('H'), true, true);
    EXPECT_EQ(std::vector<uint8_t>(driver.editor.level.mapCells, driver.editor.level.mapCells + 4),
              (std::vector<uint8_t>{4, 4, 1, 4}));
    // The brush still takes the cursor cell's old value, 7.
    EXPECT_EQ(driver.editor.state.brush, 7);
}

TEST(Keyboard, ReplaceOnTheBrushValueChangesNothingButCollapses) {
    EditorDriver driver(plainDescription());
    selectThreeByTwo(driver);
    // The cursor is at (3, 2) after the selection, index 19, holding 29, so replacing 29 with 29
    // changes no cell and leaves modified at 0, while the selection still collapses onto the
    // cursor.
    driver.editor.state.brush = driver.cell(3, 2);
    const std::vector<uint8_t> before = mapBytes(driver.editor);
    driver.press(letterKey('H'), true, false);
    EXPECT_EQ(mapBytes(driver.editor), before);
    EXPECT_EQ(driver.editor.state.modified, 0);
    EXPECT_EQ(driver.editor.state.anchorColumn, 3);
    EXPECT_EQ(driver.editor.state.anchorRow, 2);
}

TEST(Keyboard, OtherKeysAreLeftToTheWindowSystemWithoutARepaint) {
    EditorDriver driver(plainDescription());
    selectThreeByTwo(driver);
    const Cursor before = cursorOf(driver.editor);
    // Ctrl and Shift are both held, and still none of these keys is handled: the result asks for
    // no repaint, and the cursor and anchor stay where they were.
    for (const Key key : {Key::escape, functionKey(1), digitKey(1), Key::deleteKey, letterKey('A')}) {
        const EditorResult result = driver.press(key, true, true);
        EXPECT_FALSE(result.handled);
        EXPECT_FALSE(result.repaint);
    }
    EXPECT_EQ(cursorOf(driver.editor), before);
    EXPECT_EQ(driver.editor.state.anchorColumn, 1);
}

} // namespace
