// Undo and redo: the cells each map-changing command changed, kept in rings set aside at start-up.
#include "core/editor.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t mapCellCount(const Editor& editor) {
    const int64_t cells = mapCellCount(editor.description);
    return static_cast<int32_t>(std::clamp<int64_t>(cells, 0, mapCellCapacity));
}

HistoryStep& stepNumber(History& history, uint64_t step) {
    return history.steps[static_cast<size_t>((step - 1) % historyStepCapacity)];
}

CellChange& changeNumber(History& history, uint64_t change) {
    return history.changes[static_cast<size_t>(change % history.changeCapacity)];
}

// Where the changes of the oldest kept step begin; the ring holds changeEnd minus this.
uint64_t firstKeptChange(History& history) {
    return history.newestStep > history.oldestStep ? stepNumber(history, history.oldestStep + 1).firstChange
                                                   : history.changeEnd;
}

void dropOldestStep(History& history) {
    ++history.oldestStep;
    if (history.savedPosition < history.oldestStep) {
        history.saveReachable = false;
    }
}

void updateModified(Editor& editor) {
    const History& history = editor.history;
    editor.state.modified = history.saveReachable && history.position == history.savedPosition ? 0 : 1;
}

} // namespace

void resetHistory(Editor& editor) {
    History& history = editor.history;
    const int32_t cells = std::max(mapCellCount(editor), 1);
    history = History{};
    history.recordedMap.assign(editor.mapCells, editor.mapCells + mapCellCapacity);
    history.changeCapacity = static_cast<uint64_t>(cells) * historyCellRings;
    history.changes.reset(new CellChange[history.changeCapacity]);
    history.steps.reset(new HistoryStep[historyStepCapacity]);
}

void recordHistoryStep(Editor& editor, int32_t brushBefore) {
    History& history = editor.history;
    if (history.changes == nullptr) {
        return;
    }
    // A new step drops the steps that could have been redone, the saved position among them.
    if (history.savedPosition > history.position) {
        history.saveReachable = false;
    }
    if (history.position > history.oldestStep) {
        const HistoryStep& last = stepNumber(history, history.position);
        history.changeEnd = last.firstChange + static_cast<uint64_t>(last.changeCount);
    }
    history.newestStep = history.position;

    // Room for a step that changes every cell, and for one more step record.
    const int32_t cells = mapCellCount(editor);
    const uint64_t capacity = history.changeCapacity;
    while (history.newestStep > history.oldestStep &&
           (history.changeEnd - firstKeptChange(history) + static_cast<uint64_t>(cells) > capacity ||
            history.newestStep - history.oldestStep >= historyStepCapacity)) {
        dropOldestStep(history);
    }
    if (static_cast<uint64_t>(cells) > capacity) {
        return; // cannot happen with the rings sized for this map
    }

    // Compare eight cells at a time and look closer only where they differ.
    HistoryStep step{history.changeEnd, 0, brushBefore, editor.state.brush};
    uint8_t* recorded = history.recordedMap.data();
    const uint8_t* map = editor.mapCells;
    for (int32_t i = 0; i < cells;) {
        if (i + 8 <= cells && std::memcmp(map + i, recorded + i, 8) == 0) {
            i += 8;
            continue;
        }
        const int32_t end = std::min(i + 8, cells);
        for (; i < end; ++i) {
            if (map[i] != recorded[i]) {
                changeNumber(history, history.changeEnd++) =
                    CellChange{static_cast<uint16_t>(i), recorded[i], map[i]};
                recorded[i] = map[i];
            }
        }
    }
    step.changeCount = static_cast<int32_t>(history.changeEnd - step.firstChange);
    ++history.newestStep;
    history.position = history.newestStep;
    stepNumber(history, history.position) = step;
}

bool undoHistoryStep(Editor& editor) {
    History& history = editor.history;
    if (history.position <= history.oldestStep) {
        return false;
    }
    const HistoryStep step = stepNumber(history, history.position);
    for (int32_t i = step.changeCount - 1; i >= 0; --i) {
        const CellChange& change = changeNumber(history, step.firstChange + static_cast<uint64_t>(i));
        editor.mapCells[change.cell] = history.recordedMap[change.cell] = change.before;
    }
    editor.state.brush = step.brushBefore;
    --history.position;
    updateModified(editor);
    return true;
}

bool redoHistoryStep(Editor& editor) {
    History& history = editor.history;
    if (history.position >= history.newestStep) {
        return false;
    }
    ++history.position;
    const HistoryStep step = stepNumber(history, history.position);
    for (int32_t i = 0; i < step.changeCount; ++i) {
        const CellChange& change = changeNumber(history, step.firstChange + static_cast<uint64_t>(i));
        editor.mapCells[change.cell] = history.recordedMap[change.cell] = change.after;
    }
    editor.state.brush = step.brushAfter;
    updateModified(editor);
    return true;
}

void markHistorySaved(Editor& editor) {
    editor.history.savedPosition = editor.history.position;
    editor.history.saveReachable = true;
    editor.state.modified = 0;
}
