// What the editor holds: the level it edits and its own state (cursor, selection, view, brush,
// clipboard), the undo history's rings, the mouse stroke in progress and the whole Editor record, with the
// rules that read the state alone (the selection, the closing step).
#pragma once

#include "core/object_tool.h"
#include "graphics/graphics.h"
#include "level/edit.h"
#include "level/layout.h"
#include "level/level.h"
#include "level/tile_description.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The block clipboard's storage.
constexpr int32_t clipboardCapacity = 16384;

// The editor's mutable state; all 0 at start.
struct EditorState {
    int32_t cursorColumn;
    int32_t cursorRow;
    int32_t anchorColumn; // the selection's other corner
    int32_t anchorRow;
    int32_t viewLeft; // map cell shown in the map area's top-left cell
    int32_t viewTop;
    int32_t brush;                        // the current metatile number
    uint8_t clipboard[clipboardCapacity]; // a block, row by row with stride clipboardWidth
    int32_t clipboardWidth;
    int32_t clipboardHeight;
    bool modified; // the map or the flags differ from their files, written back at exit; only the history
                   // sets it
    int32_t flagOverlay; // the cells marked by their metatile's flags: 0 none, k + 1 flag k, the flag count +
                         // 1 all

    // Field by field: the padding after modified holds nothing.
    bool operator==(const EditorState&) const = default;
};

// The selection: the rectangle of map cells between the cursor and the anchor, bounds included. It is
// never stored; the key commands and the map view derive it from the state.
struct Selection {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

Selection selectionOf(const EditorState& state);

inline bool selectionContains(const Selection& selection, int32_t column, int32_t row) {
    return selection.left <= column && column <= selection.right && selection.top <= row &&
           row <= selection.bottom;
}

// One command that changed the level: its run of edits and the brush around it.
struct HistoryStep {
    uint64_t firstChange; // absolute number of its first edit in the ring
    int32_t changeCount;
    int32_t brushBefore;
    int32_t brushAfter;
};

// Steps kept at most, and room for edits: historyCellRings whole maps of cell edits, so at least that
// many steps are kept however much each one changes.
constexpr int32_t historyStepCapacity = 1024;
constexpr int32_t historyCellRings = 256;

// Undo and redo: rings of the level's edits and of steps, set up at start-up (resetHistory) and grown as
// steps are recorded, so that a short session never pays for the room a long one may need. Steps are numbered
// from 1; position is the number of the last step applied, so undo runs from position down to oldestStep
// and redo up to newestStep.
struct History {
    std::vector<uint8_t> recordedMap; // the map as the last recorded step left it
    LevelObjects recordedObjects;     // the objects as the last recorded step left them
    // The objects before and after each step that changed them, at the step's own slot in steps.
    std::vector<std::pair<LevelObjects, LevelObjects>> objectChanges;
    uint8_t recordedFlags[flaggedMetatileLimit]{}; // the metatiles' flags as the last recorded step left them
    uint64_t changeCapacity = 0;          // the edits the ring may grow to hold; 0 when there is no history
    std::vector<LevelEdit> changes;       // edit n at n mod changes.size(), grown up to changeCapacity
    std::unique_ptr<HistoryStep[]> steps; // step n at (n - 1) mod historyStepCapacity, from the first step
    uint64_t changeEnd = 0;               // edits written so far
    uint64_t oldestStep = 0;
    uint64_t position = 0;
    uint64_t newestStep = 0;
    uint64_t savedPosition = 0; // the position at which the map file holds the map
    bool saveReachable = true;  // false once the saved position has left the history
};

// A press of the left button on the map area, followed until its release.
struct MouseState {
    bool pressed = false;  // the left button went down on a map cell and is not yet up
    bool dragging = false; // the pointer has left the cell of the press
    int32_t pressColumn = 0;
    int32_t pressRow = 0;
    int32_t wheelRemainder = 0; // wheel movement short of a whole notch
    // A stroke of Ctrl + the left button: every cell the pointer passes takes the brush, one undo step.
    bool painting = false;
    bool strokeChanged = false; // some cell of the stroke took a new value
    int32_t lastPaintedColumn = 0;
    int32_t lastPaintedRow = 0;
};

// Everything the editor holds; a program or a test starts from a fresh one of its own.
struct Editor {
    Level level; // the sheet scaled once at start-up and again at each reload
    EditorState state{};
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    History history;
    MouseState mouse;
    ObjectTool objectTool;
    uint16_t floodStack[mapCellCapacity]{}; // cells waiting in a flood fill, each pushed at most once
};

// The byte of map cell (column, row) of the level, which must lie in the map (insideMap).
inline uint8_t& mapCell(Editor& editor, int32_t column, int32_t row) {
    return mapCell(editor.level, column, row);
}
inline uint8_t mapCell(const Editor& editor, int32_t column, int32_t row) {
    return mapCell(editor.level, column, row);
}

// Bring the state back within its bounds after a command: clamp the cursor, mask the brush, scroll the
// view to the cursor, move the anchor to it when it follows and Shift is not held.
void closingStep(Editor& editor, int32_t newBrush, bool anchorFollows, bool shiftDown);
