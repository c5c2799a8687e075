// The mouse: a click moves the cursor, a drag selects, a right click picks, a click on the palette takes
// that metatile, the wheel steps the brush. Points are found in the layout's own projection.
#include "core/editor.h"

namespace {

// Whether any piece of screen cell (s, t) covers the point.
bool cellCovers(const TileDescription& d, int32_t s, int32_t t, int32_t x, int32_t y, int32_t pieceWidth,
                int32_t pieceHeight) {
    for (int32_t r = 0; r < d.metatileRows; ++r) {
        for (int32_t c = 0; c < d.metatileColumns; ++c) {
            int32_t left = 0;
            int32_t top = 0;
            pieceCorner(d, s, t, c, r, left, top);
            if (int64_t{x} >= left && int64_t{x} < int64_t{left} + pieceWidth && int64_t{y} >= top &&
                int64_t{y} < int64_t{top} + pieceHeight) {
                return true;
            }
        }
    }
    return false;
}

// The palette's metatile on screen row t, as the palette column draws it.
int32_t paletteMetatile(const Editor& editor, int32_t t) {
    const int32_t first = wrapSub(editor.state.brush, wrapSub(editor.description.viewRows, 1) / 2);
    return wrapAdd(first, t) & editor.brushMask;
}

// What a point of the canvas shows: a map cell, a palette row, or nothing (separator, no piece).
enum class Target { nothing, mapCell, paletteRow };

Target targetAt(const Editor& editor, intptr_t lParam, int32_t& column, int32_t& row) {
    int32_t s = 0;
    int32_t t = 0;
    if (!screenCellAt(editor, mouseX(lParam), mouseY(lParam), s, t) || s == 1) {
        return Target::nothing;
    }
    if (s == 0) {
        row = t;
        return Target::paletteRow;
    }
    column = wrapAdd(editor.state.viewLeft, s - 2);
    row = wrapAdd(editor.state.viewTop, t);
    return Target::mapCell;
}

// The left button held over another cell than the press: anchor at the press, cursor here.
void dragTo(Editor& editor, Window* window, intptr_t lParam) {
    MouseState& mouse = editor.mouse;
    int32_t column = 0;
    int32_t row = 0;
    if (targetAt(editor, lParam, column, row) != Target::mapCell) {
        return;
    }
    if (!mouse.dragging && column == mouse.pressColumn && row == mouse.pressRow) {
        return; // still a click
    }
    EditorState& state = editor.state;
    if (mouse.dragging && column == state.cursorColumn && row == state.cursorRow) {
        return;
    }
    mouse.dragging = true;
    state.anchorColumn = mouse.pressColumn;
    state.anchorRow = mouse.pressRow;
    state.cursorColumn = column;
    state.cursorRow = row;
    closingStep(editor, state.brush, 0, 0);
    invalidateWindow(window);
}

} // namespace

bool screenCellAt(const Editor& editor, int32_t x, int32_t y, int32_t& s, int32_t& t) {
    const TileDescription& d = editor.description;
    if (x < 0 || y < 0 || x >= editor.clientWidth || y >= editor.clientHeight) {
        return false;
    }
    const int32_t pieceWidth = scaleX(d, d.pieceWidth);
    const int32_t pieceHeight = scaleY(d, d.pieceHeight);
    if (pieceWidth < 1 || pieceHeight < 1) {
        return false;
    }
    // Backwards through the paint order, so the cell drawn last wins: palette, separator, then the map
    // area from its last row and column.
    for (s = 0; s < 2; ++s) {
        for (t = d.viewRows - 1; t >= 0; --t) {
            if (cellCovers(d, s, t, x, y, pieceWidth, pieceHeight)) {
                return true;
            }
        }
    }
    for (t = d.viewRows - 1; t >= 0; --t) {
        for (s = d.viewColumns + 1; s >= 2; --s) {
            if (cellCovers(d, s, t, x, y, pieceWidth, pieceHeight)) {
                return true;
            }
        }
    }
    return false;
}

intptr_t handleMouse(Editor& editor, Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    EditorState& state = editor.state;
    MouseState& mouse = editor.mouse;
    const int32_t shiftDown = (wParam & mouseShift) != 0 ? 1 : 0;
    int32_t column = 0;
    int32_t row = 0;
    switch (message) {
    case messageLeftButtonDown: {
        mouse.pressed = false;
        mouse.dragging = false;
        const Target target = targetAt(editor, lParam, column, row);
        if (target == Target::paletteRow) {
            closingStep(editor, paletteMetatile(editor, row), 0, shiftDown);
            invalidateWindow(window);
        } else if (target == Target::mapCell) {
            // As a Move there: the anchor follows unless Shift is held.
            state.cursorColumn = column;
            state.cursorRow = row;
            closingStep(editor, state.brush, 1, shiftDown);
            invalidateWindow(window);
            mouse.pressed = true;
            mouse.pressColumn = column;
            mouse.pressRow = row;
        }
        break;
    }
    case messageMouseMove:
        if (mouse.pressed && (wParam & mouseLeftButton) != 0) {
            dragTo(editor, window, lParam);
        } else {
            mouse.pressed = false; // the release happened where we did not see it
        }
        break;
    case messageLeftButtonUp:
        if (mouse.pressed) {
            dragTo(editor, window, lParam);
        }
        mouse.pressed = false;
        mouse.dragging = false;
        break;
    case messageRightButtonDown: {
        // As Enter on the clicked cell; the cursor stays where it is.
        const Target target = targetAt(editor, lParam, column, row);
        if (target == Target::paletteRow) {
            closingStep(editor, paletteMetatile(editor, row), 0, shiftDown);
            invalidateWindow(window);
        } else if (target == Target::mapCell) {
            closingStep(editor, editor.mapCells[row * editor.description.mapWidth + column], 0, shiftDown);
            invalidateWindow(window);
        }
        break;
    }
    case messageMouseWheel: {
        // Whole notches only; what a fine wheel moves short of one is kept for the next message.
        mouse.wheelRemainder += static_cast<int16_t>(static_cast<uint32_t>(wParam) >> 16 & 0xFFFFu);
        const int32_t notches = mouse.wheelRemainder / wheelNotch;
        mouse.wheelRemainder -= notches * wheelNotch;
        if (notches != 0) {
            closingStep(editor, state.brush - notches, 0, shiftDown);
            invalidateWindow(window);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}
