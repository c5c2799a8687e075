// The mouse: a click moves the cursor, a drag selects, a right click picks, a click on the palette takes
// that metatile, the wheel steps the brush, Ctrl with the left button paints. Points are found in the
// layout's own projection.
#include "core/mouse.h"
#include "core/history.h"
#include "core/map_view.h"
#include "core/object_commands.h"

namespace {

// What a point of the canvas shows: a map cell, a palette row, or nothing (separator, no piece).
enum class Target { nothing, mapCell, paletteRow };

Target targetAt(const Editor& editor, const MouseEvent& event, int32_t& column, int32_t& row) {
    int32_t s = 0;
    int32_t t = 0;
    if (!screenCellAt(editor, event.x, event.y, s, t) || s == separatorColumn) {
        return Target::nothing;
    }
    if (s == paletteColumn) {
        row = t;
        return Target::paletteRow;
    }
    column = wrapAdd(editor.state.viewLeft, s - firstMapColumn);
    row = wrapAdd(editor.state.viewTop, t);
    return Target::mapCell;
}

// The left button held over another cell than the press: anchor at the press, cursor here. True when
// the selection changed.
bool dragTo(Editor& editor, const MouseEvent& event) {
    MouseState& mouse = editor.mouse;
    int32_t column = 0;
    int32_t row = 0;
    if (targetAt(editor, event, column, row) != Target::mapCell) {
        return false;
    }
    if (!mouse.dragging && column == mouse.pressColumn && row == mouse.pressRow) {
        return false; // still a click
    }
    EditorState& state = editor.state;
    if (mouse.dragging && column == state.cursorColumn && row == state.cursorRow) {
        return false;
    }
    mouse.dragging = true;
    state.anchorColumn = mouse.pressColumn;
    state.anchorRow = mouse.pressRow;
    state.cursorColumn = column;
    state.cursorRow = row;
    closingStep(editor, state.brush, false, false);
    return true;
}

// Give one map cell the brush and make it the last painted; false for a cell outside the map.
bool paintCell(Editor& editor, int32_t column, int32_t row) {
    const TileDescription& d = editor.level.description;
    if (!insideMap(d, column, row)) {
        return false;
    }
    uint8_t& cell = mapCell(editor, column, row);
    const auto value = static_cast<uint8_t>(editor.state.brush);
    if (cell != value) {
        cell = value;
        editor.mouse.strokeChanged = true;
        markMapChanged(editor);
    }
    editor.mouse.lastPaintedColumn = column;
    editor.mouse.lastPaintedRow = row;
    return true;
}

// Paint every cell on the line from the last painted cell (left out) to (column, row), so that a pointer
// moving fast leaves no gap, and put the cursor on the last painted cell. False when nothing was painted.
bool paintLineTo(Editor& editor, int32_t column, int32_t row) {
    MouseState& mouse = editor.mouse;
    int32_t c = mouse.lastPaintedColumn;
    int32_t r = mouse.lastPaintedRow;
    const int32_t dx = column > c ? column - c : c - column;
    const int32_t dy = row > r ? r - row : row - r; // minus the distance
    const int32_t stepColumn = column > c ? 1 : -1;
    const int32_t stepRow = row > r ? 1 : -1;
    int32_t error = dx + dy;
    bool painted = false;
    // The last painted cell itself is not painted again: a step undone since keeps its old value.
    while (c != column || r != row) {
        const int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            c += stepColumn;
        }
        if (twice <= dx) {
            error += dx;
            r += stepRow;
        }
        painted = paintCell(editor, c, r) || painted;
    }
    return painted;
}

// The cursor onto the last painted cell; the anchor follows it unless Shift is held, as for a click.
void cursorToLastPainted(Editor& editor, bool shift) {
    editor.state.cursorColumn = editor.mouse.lastPaintedColumn;
    editor.state.cursorRow = editor.mouse.lastPaintedRow;
    closingStep(editor, editor.state.brush, true, shift);
}

// A Ctrl press of the left button on a map cell starts a stroke there; false for a cell outside the map,
// which is then a plain click.
bool startStroke(Editor& editor, const MouseEvent& event, int32_t column, int32_t row) {
    MouseState& mouse = editor.mouse;
    if (!paintCell(editor, column, row)) {
        return false;
    }
    mouse.painting = true;
    cursorToLastPainted(editor, event.shift);
    return true;
}

// The pointer of a stroke at a new point: the cells on the way take the brush. True when the map or the
// cursor changed.
bool continueStroke(Editor& editor, const MouseEvent& event) {
    int32_t column = 0;
    int32_t row = 0;
    if (targetAt(editor, event, column, row) != Target::mapCell) {
        return false; // off the map area: the line resumes from the last painted cell when it comes back
    }
    if (column == editor.mouse.lastPaintedColumn && row == editor.mouse.lastPaintedRow) {
        return false;
    }
    if (!paintLineTo(editor, column, row)) {
        return false;
    }
    cursorToLastPainted(editor, event.shift);
    return true;
}

void endStroke(Editor& editor) {
    recordPaintStroke(editor);
    editor.mouse.painting = false;
}

} // namespace

void recordPaintStroke(Editor& editor) {
    MouseState& mouse = editor.mouse;
    if (mouse.painting && mouse.strokeChanged) {
        recordHistoryStep(editor, editor.state.brush); // a stroke changes no brush: undo leaves it
    }
    mouse.strokeChanged = false;
}

bool screenCellAt(const Editor& editor, int32_t x, int32_t y, int32_t& s, int32_t& t) {
    return screenCellAtPoint(editor.level.description, editor.clientWidth, editor.clientHeight, x, y, s, t);
}

EditorResult handleMouse(Editor& editor, const MouseEvent& event) {
    EditorState& state = editor.state;
    MouseState& mouse = editor.mouse;
    EditorResult result;
    result.handled = true;
    int32_t column = 0;
    int32_t row = 0;
    switch (event.action) {
    case MouseAction::leftDown: {
        endStroke(editor); // a release we did not see
        dropObject(editor);
        mouse.pressed = false;
        mouse.dragging = false;
        const Target target = targetAt(editor, event, column, row);
        if (target == Target::mapCell && event.ctrl && startStroke(editor, event, column, row)) {
            result.repaint = true;
        } else if (target == Target::paletteRow) {
            closingStep(editor, paletteMetatile(editor, row), false, event.shift);
            result.repaint = true;
        } else if (target == Target::mapCell) {
            // As a Move there: the anchor follows unless Shift is held.
            state.cursorColumn = column;
            state.cursorRow = row;
            closingStep(editor, state.brush, true, event.shift);
            result.repaint = true;
            mouse.pressed = !grabObject(editor, column, row); // a press on an object drags it
            mouse.pressColumn = column;
            mouse.pressRow = row;
        }
        break;
    }
    case MouseAction::move:
        if (mouse.painting && event.leftHeld) {
            result.repaint = continueStroke(editor, event);
        } else if (mouse.painting) {
            endStroke(editor); // the release happened where we did not see it
        } else if (mouse.pressed && event.leftHeld) {
            result.repaint = dragTo(editor, event);
        } else if (editor.objectTool.grabbed >= 0 && event.leftHeld) {
            result.repaint =
                targetAt(editor, event, column, row) == Target::mapCell && dragObject(editor, column, row);
        } else if (editor.objectTool.grabbed >= 0) {
            dropObject(editor); // the release happened where we did not see it
        } else {
            mouse.pressed = false; // the release happened where we did not see it
        }
        break;
    case MouseAction::leftUp:
        if (mouse.painting) {
            result.repaint = continueStroke(editor, event);
            endStroke(editor);
        }
        if (mouse.pressed) {
            result.repaint = dragTo(editor, event);
        }
        if (editor.objectTool.grabbed >= 0) {
            result.repaint = (targetAt(editor, event, column, row) == Target::mapCell &&
                              dragObject(editor, column, row)) ||
                             editor.objectTool.moved;
            dropObject(editor);
        }
        mouse.pressed = false;
        mouse.dragging = false;
        break;
    case MouseAction::rightDown: {
        // As Enter on the clicked cell; the cursor stays where it is.
        const Target target = targetAt(editor, event, column, row);
        if (target == Target::paletteRow) {
            closingStep(editor, paletteMetatile(editor, row), false, event.shift);
            result.repaint = true;
        } else if (target == Target::mapCell) {
            closingStep(editor, mapCell(editor, column, row), false, event.shift);
            result.repaint = true;
        }
        break;
    }
    case MouseAction::wheel: {
        // Whole notches only; what a fine wheel moves short of one is kept for the next event.
        mouse.wheelRemainder += event.wheelDelta;
        const int32_t notches = mouse.wheelRemainder / wheelNotch;
        mouse.wheelRemainder -= notches * wheelNotch;
        if (notches != 0) {
            closingStep(editor, state.brush - notches, false, event.shift);
            result.repaint = true;
        }
        break;
    }
    }
    return result;
}
