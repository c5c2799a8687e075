// Undo and redo: the edits of the level each changing command made (the cells and metatile flags it changed),
// kept in rings that grow as steps are recorded. The history alone says whether the map differs from its file
// (modified).
#include "core/history.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

namespace {

int32_t mapCellCount(const Editor& editor) {
    const int64_t cells = mapCellCount(editor.level.description);
    return static_cast<int32_t>(std::clamp<int64_t>(cells, 0, mapCellCapacity));
}

HistoryStep& stepNumber(History& history, uint64_t step) {
    return history.steps[static_cast<size_t>((step - 1) % historyStepCapacity)];
}

LevelEdit& changeNumber(History& history, uint64_t change) {
    return history.changes[static_cast<size_t>(change % history.changes.size())];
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
    editor.state.modified = !history.saveReachable || history.position != history.savedPosition;
}

// Make the change ring hold at least needed changes (at most changeCapacity), doubling as it grows; the
// kept changes move to their places in the larger ring.
void reserveChanges(History& history, uint64_t needed) {
    const uint64_t size = history.changes.size();
    if (size >= needed) {
        return;
    }
    const uint64_t grown = std::min(history.changeCapacity, std::max(needed, 2 * size));
    std::vector<LevelEdit> larger(static_cast<size_t>(grown));
    for (uint64_t change = firstKeptChange(history); change < history.changeEnd; ++change) {
        larger[static_cast<size_t>(change % grown)] = changeNumber(history, change);
    }
    history.changes = std::move(larger);
}

// Take an edit back (forward false) or apply it again, in the level and in what the history last
// recorded of it.
void applyEdit(Editor& editor, const LevelEdit& edit, bool forward) {
    const uint8_t value = forward ? edit.after : edit.before;
    setEditedValue(editor.level, edit, value);
    switch (edit.kind) {
    case EditKind::cell:
        editor.history.recordedMap[edit.index] = value;
        return;
    case EditKind::flags:
        editor.history.recordedFlags[edit.index] = value;
        return;
    case EditKind::objects: {
        const auto& change = editor.history.objectChanges[edit.index];
        editor.level.objects = forward ? change.second : change.first;
        editor.history.recordedObjects = editor.level.objects;
        return;
    }
    }
}

} // namespace

void resetHistory(Editor& editor) {
    History& history = editor.history;
    const int32_t cells = std::max(mapCellCount(editor), 1);
    history = History{};
    history.recordedMap.assign(editor.level.mapCells, editor.level.mapCells + cells);
    history.recordedObjects = editor.level.objects;
    std::copy(std::begin(editor.level.flags.bits), std::end(editor.level.flags.bits), history.recordedFlags);
    history.changeCapacity = static_cast<uint64_t>(cells) * historyCellRings;
    editor.state.modified = false;
}

void markMapChanged(Editor& editor) {
    editor.state.modified = true;
}

void recordHistoryStep(Editor& editor, int32_t brushBefore) {
    History& history = editor.history;
    if (history.changeCapacity == 0) {
        editor.state.modified = true; // no history to take it back, but the map has changed
        return;
    }
    if (history.steps == nullptr) {
        history.steps = std::make_unique<HistoryStep[]>(historyStepCapacity);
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

    // Room for a step that changes every cell, the metatiles' flags and the objects it changed, and for one
    // more step record. A command toggles one flag, so the room a step needs never exceeds what the ring may
    // hold.
    const uint8_t* flags = editor.level.flags.bits;
    const int32_t mapCells = mapCellCount(editor);
    const auto flagChanges = static_cast<int32_t>(
        std::inner_product(flags, flags + flaggedMetatileLimit, history.recordedFlags, 0, std::plus<>(),
                           [](uint8_t a, uint8_t b) { return a != b ? 1 : 0; }));
    const bool objectsChanged = editor.level.objects != history.recordedObjects;
    const int32_t room = mapCells + flagChanges + (objectsChanged ? 1 : 0);
    const uint64_t capacity = history.changeCapacity;
    while (history.newestStep > history.oldestStep &&
           (history.changeEnd - firstKeptChange(history) + static_cast<uint64_t>(room) > capacity ||
            history.newestStep - history.oldestStep >= historyStepCapacity)) {
        dropOldestStep(history);
    }
    if (static_cast<uint64_t>(room) > capacity) {
        return; // cannot happen with the rings sized for this map
    }
    reserveChanges(history, history.changeEnd - firstKeptChange(history) + static_cast<uint64_t>(room));

    // Compare eight cells at a time and look closer only where they differ.
    HistoryStep step{history.changeEnd, 0, brushBefore, editor.state.brush};
    uint8_t* recorded = history.recordedMap.data();
    const uint8_t* map = editor.level.mapCells;
    for (int32_t i = 0; i < mapCells;) {
        if (i + 8 <= mapCells && std::memcmp(map + i, recorded + i, 8) == 0) {
            i += 8;
            continue;
        }
        const int32_t end = std::min(i + 8, mapCells);
        for (; i < end; ++i) {
            if (map[i] != recorded[i]) {
                changeNumber(history, history.changeEnd++) =
                    LevelEdit{EditKind::cell, recorded[i], map[i], static_cast<uint16_t>(i)};
                recorded[i] = map[i];
            }
        }
    }
    for (int32_t m = 0; m < flaggedMetatileLimit; ++m) {
        if (flags[m] != history.recordedFlags[m]) {
            changeNumber(history, history.changeEnd++) =
                LevelEdit{EditKind::flags, history.recordedFlags[m], flags[m], static_cast<uint16_t>(m)};
            history.recordedFlags[m] = flags[m];
        }
    }
    if (objectsChanged) {
        // The whole lists before and after, at the slot of the step being recorded.
        const auto slot = static_cast<size_t>(history.newestStep % historyStepCapacity);
        history.objectChanges.resize(historyStepCapacity);
        history.objectChanges[slot] = {history.recordedObjects, editor.level.objects};
        changeNumber(history, history.changeEnd++) =
            LevelEdit{EditKind::objects, 0, 0, static_cast<uint16_t>(slot)};
        history.recordedObjects = editor.level.objects;
    }
    step.changeCount = static_cast<int32_t>(history.changeEnd - step.firstChange);
    ++history.newestStep;
    history.position = history.newestStep;
    stepNumber(history, history.position) = step;
    updateModified(editor);
}

bool undoHistoryStep(Editor& editor) {
    History& history = editor.history;
    if (history.position <= history.oldestStep) {
        return false;
    }
    const HistoryStep step = stepNumber(history, history.position);
    for (int32_t i = step.changeCount - 1; i >= 0; --i) {
        applyEdit(editor, changeNumber(history, step.firstChange + static_cast<uint64_t>(i)), false);
    }
    // Undo takes back changes to the level, not the tool in hand: the brush only where the step changed it.
    if (step.brushAfter != step.brushBefore) {
        editor.state.brush = step.brushBefore;
    }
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
        applyEdit(editor, changeNumber(history, step.firstChange + static_cast<uint64_t>(i)), true);
    }
    if (step.brushAfter != step.brushBefore) {
        editor.state.brush = step.brushAfter;
    }
    updateModified(editor);
    return true;
}

void markHistorySaved(Editor& editor) {
    editor.history.savedPosition = editor.history.position;
    editor.history.saveReachable = true;
    editor.state.modified = false;
}
