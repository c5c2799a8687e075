// Tests of the mouse: which cell a point hits in plain, slanted and overlapping layouts, clicks, drags,
// right clicks, palette clicks and the wheel, and window positions mapped back through the scaling.
#include "editor_test_support.h"

using namespace editortest;

namespace {

// The plain 8 x 6 map seen 4 x 3 at a time, pieces 2 x 2 pixels; the layout's screen steps as given.
struct MouseDriver : EditorDriver {
    explicit MouseDriver(int32_t columnX = 1, int32_t columnY = 0, int32_t rowX = 0, int32_t rowY = 1)
        : EditorDriver(layout(columnX, columnY, rowX, rowY)) {
        for (int32_t i = 0; i < 48; ++i) {
            editor.level.mapCells[i] = static_cast<uint8_t>(i);
        }
        windowClientSize(editor.level.description, editor.clientWidth, editor.clientHeight);
    }
    static TileDescription layout(int32_t columnX, int32_t columnY, int32_t rowX, int32_t rowY) {
        TileDescription d = plainDescription();
        d.screenColumnStepX = columnX;
        d.screenColumnStepY = columnY;
        d.screenRowStepX = rowX;
        d.screenRowStepY = rowY;
        return d;
    }
    EditorResult mouse(MouseAction action, int32_t x, int32_t y, bool leftHeld = false, bool shift = false) {
        MouseEvent event;
        event.action = action;
        event.x = x;
        event.y = y;
        event.leftHeld = leftHeld;
        event.shift = shift;
        return handleMouse(editor, event);
    }
    // Press and release: what the press did.
    EditorResult click(int32_t x, int32_t y, bool shift = false) {
        const EditorResult pressed = mouse(MouseAction::leftDown, x, y, true, shift);
        mouse(MouseAction::leftUp, x, y, false, shift);
        return pressed;
    }
    void wheel(int32_t delta) {
        MouseEvent event;
        event.action = MouseAction::wheel;
        event.wheelDelta = delta;
        handleMouse(editor, event);
    }
    std::string selection() const {
        const EditorState& s = editor.state;
        return "cursor " + std::to_string(s.cursorColumn) + "," + std::to_string(s.cursorRow) + " anchor " +
               std::to_string(s.anchorColumn) + "," + std::to_string(s.anchorRow);
    }
};

// What a point hits, as text: "map c,r", "palette t", "separator" or "nothing".
std::string hitAt(const Editor& editor, int32_t x, int32_t y) {
    int32_t s = 0;
    int32_t t = 0;
    if (!screenCellAt(editor, x, y, s, t)) {
        return "nothing";
    }
    if (s == 0) {
        return "palette " + std::to_string(t);
    }
    if (s == 1) {
        return "separator";
    }
    return "map " + std::to_string(editor.state.viewLeft + s - 2) + "," +
           std::to_string(editor.state.viewTop + t);
}

TEST(Mouse, PointsHitTheCellWhosePiecesCoverThemTheOneDrawnLastWhereTheyOverlap) {
    struct HitCase {
        const char* layout;
        int32_t columnX, columnY, rowX, rowY;
        int32_t x, y;
        const char* expected;
    };
    const HitCase cases[] = {
        {"plain", 1, 0, 0, 1, 0, 0, "palette 0"},
        {"plain", 1, 0, 0, 1, 1, 5, "palette 2"},
        {"plain", 1, 0, 0, 1, 3, 3, "separator"},
        {"plain", 1, 0, 0, 1, 4, 0, "map 2,0"}, // the view starts at column 2
        {"plain", 1, 0, 0, 1, 11, 5, "map 5,2"},
        {"plain", 1, 0, 0, 1, 12, 0, "nothing"}, // right of the canvas
        {"plain", 1, 0, 0, 1, -1, 0, "nothing"},
        // Each row one piece further right: row 1 begins at x 2, so x 0 on it is no piece.
        {"slanted", 1, 0, 1, 1, 0, 2, "nothing"},
        {"slanted", 1, 0, 1, 1, 2, 2, "palette 1"},
        {"slanted", 1, 0, 1, 1, 4, 2, "separator"},
        {"slanted", 1, 0, 1, 1, 6, 2, "map 2,1"},
        {"slanted", 1, 0, 1, 1, 15, 5, "map 5,2"},
        {"slanted", 1, 0, 1, 1, 3, 0, "separator"},
        // All cells on one diagonal: cell (s, t) lies on square s + t, shared by several cells. The map
        // area is drawn row by row, then the separator, then the palette, and the last one drawn wins.
        {"diagonal", 1, 1, 1, 1, 2, 2, "palette 1"}, // also separator (1, 0)
        {"diagonal", 1, 1, 1, 1, 4, 4, "palette 2"}, // also separator (1, 1), map (2, 0)
        {"diagonal", 1, 1, 1, 1, 6, 6, "separator"}, // also map (3, 0), (2, 1)
        {"diagonal", 1, 1, 1, 1, 10, 10, "map 3,2"}, // also map (5, 0), (4, 1): row 2 is drawn last
        {"diagonal", 1, 1, 1, 1, 15, 15, "map 5,2"},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " at " << c.x << "," << c.y);
        MouseDriver driver(c.columnX, c.columnY, c.rowX, c.rowY);
        driver.editor.state.viewLeft = 2;
        EXPECT_EQ(hitAt(driver.editor, c.x, c.y), c.expected);
    }
}

TEST(Mouse, AClickMovesTheCursorAsAMoveDoesAndADragSelectsFromThePress) {
    MouseDriver driver;
    driver.editor.state.viewLeft = 1;
    EXPECT_TRUE(driver.click(7, 3).repaint); // screen cell (3, 1): map cell (2, 1)
    EXPECT_EQ(driver.selection(), "cursor 2,1 anchor 2,1");

    driver.click(11, 5, true); // Shift keeps the anchor: the selection stretches
    EXPECT_EQ(driver.selection(), "cursor 4,2 anchor 2,1");
    driver.click(5, 1); // map cell (1, 0)
    EXPECT_EQ(driver.selection(), "cursor 1,0 anchor 1,0");

    // Press on (2, 0), move over (4, 1) and (3, 2), release over the separator: the selection ends at the
    // last map cell the drag reached.
    driver.mouse(MouseAction::leftDown, 6, 0, true);
    EXPECT_TRUE(driver.mouse(MouseAction::move, 10, 2, true).repaint);
    EXPECT_EQ(driver.selection(), "cursor 4,1 anchor 2,0");
    driver.mouse(MouseAction::move, 8, 4, true);
    driver.mouse(MouseAction::leftUp, 2, 4);
    EXPECT_EQ(driver.selection(), "cursor 3,2 anchor 2,0");
    EXPECT_EQ(driver.editor.state.viewLeft, 1);

    // Moves without the button held do nothing, nor does a click on the separator or off every piece.
    EXPECT_FALSE(driver.mouse(MouseAction::move, 4, 0).repaint);
    driver.click(3, 3);
    driver.click(40, 3);
    EXPECT_EQ(driver.selection(), "cursor 3,2 anchor 2,0");
    EXPECT_EQ(driver.editor.state.modified, 0);
}

TEST(Mouse, RightClickPicksWithoutMovingPaletteClicksTakeTheRowAndTheWheelStepsTheBrush) {
    MouseDriver driver;
    driver.placeCursor(1, 1);
    driver.mouse(MouseAction::rightDown, 11, 5); // map cell (3, 2) holds 19
    EXPECT_EQ(driver.editor.state.brush, 19 & 15);
    EXPECT_EQ(driver.selection(), "cursor 1,1 anchor 1,1");

    driver.editor.state.brush = 0;
    driver.click(1, 5); // palette row 2 shows brush - 1 + 2
    EXPECT_EQ(driver.editor.state.brush, 1);
    driver.click(1, 1); // row 0: brush - 1
    EXPECT_EQ(driver.editor.state.brush, 0);
    driver.click(1, 1);
    EXPECT_EQ(driver.editor.state.brush, 15); // wrapped through the mask
    EXPECT_EQ(driver.selection(), "cursor 1,1 anchor 1,1");

    struct WheelCase {
        int32_t delta, brush;
    };
    const WheelCase turns[] = {
        {120, 14},  // a notch away from the user: brush - 1
        {-240, 0},  // two towards: + 2, wrapping
        {60, 0},    // half a notch is kept ...
        {60, 15},   // ... and makes a notch with the next half
        {-1200, 9}, // ten notches
    };
    for (const WheelCase& turn : turns) {
        driver.wheel(turn.delta);
        EXPECT_EQ(driver.editor.state.brush, turn.brush) << "after " << turn.delta;
    }
}

TEST(Mouse, WindowPositionsMapBackThroughTheLargestWholeScaleCentred) {
    struct FitCase {
        int32_t windowWidth, windowHeight;
        int32_t scale, left, top;
        int32_t x, y, canvasX, canvasY;
    };
    const FitCase cases[] = {
        {100, 50, 1, 0, 0, 99, 49, 99, 49},   // the canvas's own size
        {250, 120, 2, 25, 10, 25, 10, 0, 0},  // 2 across and down, centred
        {250, 120, 2, 25, 10, 24, 9, -1, -1}, // left of and above the canvas: outside it
        {250, 120, 2, 25, 10, 224, 109, 99, 49}, {250, 120, 2, 25, 10, 225, 110, 100, 50},
        {420, 160, 3, 60, 5, 62, 7, 0, 0}, // the smaller factor counts
        {60, 20, 1, 0, 0, 10, 10, 10, 10}, // a window smaller than the canvas shows its top-left part
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.windowWidth << " x " << c.windowHeight);
        const CanvasPlacement placement = placeCanvas(c.windowWidth, c.windowHeight, 100, 50);
        EXPECT_EQ(placement.scale, c.scale);
        EXPECT_EQ(placement.left, c.left);
        EXPECT_EQ(placement.top, c.top);
        int32_t x = 0;
        int32_t y = 0;
        windowToCanvas(placement, c.x, c.y, x, y);
        EXPECT_EQ(x, c.canvasX);
        EXPECT_EQ(y, c.canvasY);
    }
    // Far outside the canvas a position still lies outside it, kept within 16 bits.
    int32_t x = 0;
    int32_t y = 0;
    windowToCanvas(placeCanvas(100, 50, 100, 50), -100000, 100000, x, y);
    EXPECT_EQ(x, -32768);
    EXPECT_EQ(y, 32767);
}

} // namespace
