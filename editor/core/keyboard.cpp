// The keyboard commands, every one in one table: moves, brush steps, pick, fill, copy, cut, paste,
// collapse, replace and swap, the flood fill, the flags overlay and a flag of the brush's metatile
// toggled, each followed by the closing step that brings the state back
// within its bounds; and undo, redo, save and the sheet's reload on Ctrl+Z, Ctrl+Y (or Ctrl+Shift+Z),
// Ctrl+S and Ctrl+R.
#include "core/keyboard.h"
#include "core/history.h"
#include "core/mouse.h"
#include "core/object_commands.h"

#include <algorithm>

namespace {

// What a key does. none: no command at all, the key is left to the window system; nothing: a command
// that changes nothing but still takes the closing step and repaints.
enum class Command {
    none,
    nothing,
    pick,
    fill,
    move,
    brushStep,
    copy,
    cut,
    paste,
    collapse,
    replace,
    floodFill,
    flagOverlay, // the overlay shows the next flag, then all of them, then none
    toggleFlag,  // flag k of the brush's metatile
    undo,        // with Shift: redo
    redo,
    save,
    reloadSheet,
};

enum class Step { none, right, down };

// One key of the command table: what it does without Ctrl and with Ctrl, and whether the anchor follows
// the cursor afterwards. Moves and brush steps share the step count k. Its fields are in the order the
// table reads best; a constant table of a few rows, its padding does not matter.
// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding)
struct KeyCommand {
    Key key;
    Command plain;
    bool plainAnchorFollows;
    Command withCtrl;
    bool ctrlAnchorFollows;
    Step step;
    int32_t k;
};

constexpr KeyCommand commandTable[] = {
    {Key::enter, Command::pick, false, Command::pick, false, Step::none, 0},
    {Key::space, Command::fill, true, Command::fill, true, Step::none, 0},
    {Key::pageUp, Command::move, true, Command::brushStep, false, Step::down, -16},
    {Key::pageDown, Command::move, true, Command::brushStep, false, Step::down, 16},
    {Key::end, Command::move, true, Command::brushStep, false, Step::right, 16},
    {Key::home, Command::move, true, Command::brushStep, false, Step::right, -16},
    {Key::left, Command::move, true, Command::brushStep, false, Step::right, -1},
    {Key::up, Command::move, true, Command::brushStep, false, Step::down, -1},
    {Key::right, Command::move, true, Command::brushStep, false, Step::right, 1},
    {Key::down, Command::move, true, Command::brushStep, false, Step::down, 1},
    {letterKey('C'), Command::nothing, false, Command::copy, false, Step::none, 0},
    {letterKey('F'), Command::flagOverlay, false, Command::floodFill, false, Step::none, 0},
    {letterKey('H'), Command::collapse, true, Command::replace, true, Step::none, 0},
    {letterKey('R'), Command::none, false, Command::reloadSheet, false, Step::none, 0},
    {letterKey('S'), Command::none, false, Command::save, false, Step::none, 0},
    {letterKey('V'), Command::nothing, false, Command::paste, false, Step::none, 0},
    {letterKey('X'), Command::nothing, false, Command::cut, false, Step::none, 0},
    {letterKey('Y'), Command::none, false, Command::redo, false, Step::none, 0},
    {letterKey('Z'), Command::none, false, Command::undo, false, Step::none, 0},
    {digitKey(1), Command::toggleFlag, false, Command::none, false, Step::none, 0},
    {digitKey(2), Command::toggleFlag, false, Command::none, false, Step::none, 1},
    {digitKey(3), Command::toggleFlag, false, Command::none, false, Step::none, 2},
    {digitKey(4), Command::toggleFlag, false, Command::none, false, Step::none, 3},
    {digitKey(5), Command::toggleFlag, false, Command::none, false, Step::none, 4},
    {digitKey(6), Command::toggleFlag, false, Command::none, false, Step::none, 5},
    {digitKey(7), Command::toggleFlag, false, Command::none, false, Step::none, 6},
    {digitKey(8), Command::toggleFlag, false, Command::none, false, Step::none, 7},
};

// Toggle flag k of the brush's metatile; false when the flags file names no flag k and nothing changed.
bool toggleFlag(Editor& editor, int32_t k) {
    MetatileFlags& flags = editor.level.flags;
    if (k >= static_cast<int32_t>(flags.names.size())) {
        return false;
    }
    uint8_t& bits = flags.bits[editor.state.brush & (flaggedMetatileLimit - 1)];
    bits = static_cast<uint8_t>(bits ^ (1U << k));
    return true;
}

// Give every cell of the selection the brush; false when each already held it and nothing changed.
bool fillSelection(Editor& editor, const Selection& selection) {
    const auto brush = static_cast<uint8_t>(editor.state.brush);
    bool changed = false;
    for (int32_t row = selection.top; row <= selection.bottom; ++row) {
        for (int32_t column = selection.left; column <= selection.right; ++column) {
            uint8_t& cell = mapCell(editor, column, row);
            changed = changed || cell != brush;
            cell = brush;
        }
    }
    return changed;
}

// Copy the selection to the clipboard; a cut then fills it with the brush. True when the cut changed a
// cell.
bool copyOrCut(Editor& editor, const Selection& selection, bool cut) {
    EditorState& state = editor.state;
    state.clipboardWidth = selection.right - selection.left + 1;
    state.clipboardHeight = selection.bottom - selection.top + 1;
    for (int32_t r = 0; r < state.clipboardHeight; ++r) {
        for (int32_t c = 0; c < state.clipboardWidth; ++c) {
            state.clipboard[r * state.clipboardWidth + c] =
                mapCell(editor, selection.left + c, selection.top + r);
        }
    }
    return cut && fillSelection(editor, selection);
}

// The block lands with its top-left cell on the selection's top-left corner; whatever reaches past the
// map's right or bottom edge is left out. False when the clipboard is empty and nothing was written.
bool paste(Editor& editor, const Selection& selection) {
    EditorState& state = editor.state;
    if (state.clipboardWidth == 0 || state.clipboardHeight == 0) {
        return false;
    }
    const int32_t columns =
        std::min(state.clipboardWidth, editor.level.description.mapWidth - selection.left);
    const int32_t rows = std::min(state.clipboardHeight, editor.level.description.mapHeight - selection.top);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            mapCell(editor, selection.left + c, selection.top + r) =
                state.clipboard[r * state.clipboardWidth + c];
        }
    }
    return true;
}

// Replace turns every cell holding the value under the cursor into the brush; Swap also turns every
// brush cell into that value, each cell changed at most once. False when the cell under the cursor
// already holds the brush and nothing changed.
bool replaceOrSwap(Editor& editor, bool swap, int32_t& newBrush) {
    EditorState& state = editor.state;
    const int32_t target = mapCell(editor, state.cursorColumn, state.cursorRow);
    const int32_t brush = state.brush;
    if (target == brush) {
        return false;
    }
    const auto cells = static_cast<int32_t>(mapCellCount(editor.level.description));
    const auto from = static_cast<uint8_t>(target);
    const auto to = static_cast<uint8_t>(brush);
    uint8_t* map = editor.level.mapCells;
    // Every cell is written back, changed or not: loops without branches, which the compiler vectorises.
    // A brush beyond 255 is no cell value, so no cell turns from it.
    if (swap && brush >= 0 && brush <= 255) {
        for (int32_t i = 0; i < cells; ++i) {
            const uint8_t cell = map[i];
            map[i] = cell == from ? to : cell == to ? from : cell;
        }
    } else {
        for (int32_t i = 0; i < cells; ++i) {
            map[i] = map[i] == from ? to : map[i];
        }
    }
    if (swap) {
        newBrush = target;
    }
    return true;
}

// Flood fill: the 4-connected cells around the cursor that hold its value, within the selection when it
// is more than one cell, take the brush. Each cell is written as it is pushed, so none is pushed twice and
// the fixed stack of one entry a cell never overflows. False when the cursor's cell already holds what the
// brush writes.
bool floodFill(Editor& editor) {
    EditorState& state = editor.state;
    const int32_t width = editor.level.description.mapWidth;
    Selection bounds = selectionOf(state);
    if (bounds.left == bounds.right && bounds.top == bounds.bottom) {
        bounds = {0, width - 1, 0, editor.level.description.mapHeight - 1};
    }
    const uint8_t from = mapCell(editor, state.cursorColumn, state.cursorRow);
    const auto to = static_cast<uint8_t>(state.brush);
    if (from == to) {
        return false;
    }
    uint16_t* stack = editor.floodStack;
    int32_t size = 0;
    const auto push = [&](int32_t column, int32_t row) {
        if (!selectionContains(bounds, column, row)) {
            return;
        }
        uint8_t& cell = mapCell(editor, column, row);
        if (cell == from) {
            cell = to;
            stack[size++] = static_cast<uint16_t>(mapCellIndex(editor.level.description, column, row));
        }
    };
    push(state.cursorColumn, state.cursorRow);
    while (size > 0) {
        const int32_t index = stack[--size];
        const int32_t column = index % width;
        const int32_t row = index / width;
        push(column - 1, row);
        push(column + 1, row);
        push(column, row - 1);
        push(column, row + 1);
    }
    return true;
}

// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, Ctrl+S saves, Ctrl+R reloads the sheet; the cursor and
// the selection stay. Only a step undone or redone asks for a repaint; saving and reloading are file work
// for the session.
EditorResult historyOrFileCommand(Editor& editor, Command command, bool shift) {
    EditorResult result;
    result.handled = true;
    if (command == Command::undo && !shift) {
        result.repaint = undoHistoryStep(editor);
    } else if (command == Command::undo || command == Command::redo) {
        result.repaint = redoHistoryStep(editor);
    } else if (command == Command::save) {
        result.fileWork = FileWork::saveMap;
    } else {
        result.fileWork = FileWork::reloadSheet; // the sheet read again from its file
    }
    return result;
}

} // namespace

EditorResult handleKeyDown(Editor& editor, const KeyEvent& event) {
    // A key pressed while a mouse stroke paints: the stroke so far is a step of its own.
    recordPaintStroke(editor);
    if (isObjectKey(event)) {
        return handleObjectKey(editor, event);
    }
    EditorState& state = editor.state;
    const TileDescription& d = editor.level.description;
    const Selection selection = selectionOf(state);

    const KeyCommand* entry = std::find_if(std::begin(commandTable), std::end(commandTable),
                                           [&](const KeyCommand& k) { return k.key == event.key; });
    if (entry == std::end(commandTable)) {
        return EditorResult{}; // not a command: left to the window system
    }
    const Command command = event.ctrl ? entry->withCtrl : entry->plain;
    const bool anchorFollows = event.ctrl ? entry->ctrlAnchorFollows : entry->plainAnchorFollows;
    switch (command) {
    case Command::none:
        return EditorResult{}; // not a command: left to the window system
    case Command::undo:
    case Command::redo:
    case Command::save:
    case Command::reloadSheet:
        return historyOrFileCommand(editor, command, event.shift);
    default:
        break;
    }

    const int32_t brushBefore = state.brush;
    int32_t newBrush = state.brush;
    bool changedMap = false; // the command changed a cell or a flag: one step of the history
    switch (command) {
    case Command::none:
    case Command::undo:
    case Command::redo:
    case Command::save:
    case Command::reloadSheet:
    case Command::nothing:
    case Command::collapse:
        break;
    case Command::pick:
        newBrush = mapCell(editor, state.cursorColumn, state.cursorRow);
        break;
    case Command::fill:
        changedMap = fillSelection(editor, selection);
        break;
    case Command::move: {
        // Steps are not bounded by anything: far steps wrap like the machine's integers, then get clamped.
        const int32_t stepColumns = entry->step == Step::right ? d.rightStepColumns : d.downStepColumns;
        const int32_t stepRows = entry->step == Step::right ? d.rightStepRows : d.downStepRows;
        state.cursorColumn = wrapAdd(state.cursorColumn, wrapMul(entry->k, stepColumns));
        state.cursorRow = wrapAdd(state.cursorRow, wrapMul(entry->k, stepRows));
        break;
    }
    case Command::brushStep:
        newBrush = state.brush + entry->k;
        break;
    case Command::copy:
        copyOrCut(editor, selection, false);
        break;
    case Command::cut:
        changedMap = copyOrCut(editor, selection, true);
        break;
    case Command::paste:
        changedMap = paste(editor, selection);
        break;
    case Command::replace:
        changedMap = replaceOrSwap(editor, event.shift, newBrush);
        break;
    case Command::floodFill: // the cursor and the selection stay
        changedMap = floodFill(editor);
        break;
    case Command::flagOverlay: {
        const auto names = static_cast<int32_t>(editor.level.flags.names.size());
        state.flagOverlay = names == 0 ? 0 : (state.flagOverlay + 1) % (names + 2);
        break;
    }
    case Command::toggleFlag:
        changedMap = toggleFlag(editor, entry->k);
        break;
    }
    closingStep(editor, newBrush, anchorFollows, event.shift);
    if (changedMap) {
        recordHistoryStep(editor, brushBefore);
    }
    // Every command key repaints, also one that changed nothing.
    EditorResult result;
    result.handled = true;
    result.repaint = true;
    return result;
}
