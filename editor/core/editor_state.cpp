// The rules of the editor's state: the selection it implies and the closing step that brings it back
// within its bounds after every command.
#include "core/editor_state.h"

#include <algorithm>

// The min and max order the rectangle whichever corner the cursor is: cursor (5,2) and anchor
// (3,7) give left 3, right 5, top 2, bottom 7.
Selection selectionOf(const EditorState& state) {
    return {std::min(state.cursorColumn, state.anchorColumn),
            std::max(state.cursorColumn, state.anchorColumn), std::min(state.cursorRow, state.anchorRow),
            std::max(state.cursorRow, state.anchorRow)};
}

// The cursor is clamped before the view scrolls, so the view follows the clamped cursor rather
// than a point outside the map.
void closingStep(Editor& editor, int32_t newBrush, bool anchorFollows, bool shiftDown) {
    const TileDescription& d = editor.level.description;
    EditorState& state = editor.state;
    if (state.cursorColumn < 0) {
        state.cursorColumn = 0;
    }
    if (state.cursorColumn >= d.mapWidth) {
        state.cursorColumn = d.mapWidth - 1;
    }
    if (state.cursorRow < 0) {
        state.cursorRow = 0;
    }
    if (state.cursorRow >= d.mapHeight) {
        state.cursorRow = d.mapHeight - 1;
    }
    // The mask wraps brush steps: with a mask of 255, a step from 0 to -1 gives 255.
    state.brush = newBrush & editor.level.brushMask;
    if (state.viewLeft > state.cursorColumn) {
        state.viewLeft = state.cursorColumn;
    }
    if (state.viewTop > state.cursorRow) {
        state.viewTop = state.cursorRow;
    }
    // This makes the cursor the last visible column: cursor 20 with 8 view columns gives viewLeft
    // 13, which shows columns 13 to 20.
    if (state.cursorColumn >= state.viewLeft + d.viewColumns) {
        state.viewLeft = state.cursorColumn - d.viewColumns + 1;
    }
    if (state.cursorRow >= state.viewTop + d.viewRows) {
        state.viewTop = state.cursorRow - d.viewRows + 1;
    }
    // With Shift held the anchor stays, so a move stretches the selection instead of collapsing
    // it.
    if (anchorFollows && !shiftDown) {
        state.anchorColumn = state.cursorColumn;
        state.anchorRow = state.cursorRow;
    }
}
