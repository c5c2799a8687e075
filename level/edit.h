// Edits of a level, as the editor's history records them: what kind of thing changed, which one, and its
// value before and after: a map cell, a metatile's flags, or the map's objects as a whole.
#pragma once

#include "level/level.h"

#include <cstdint>

// What an edit changes.
enum class EditKind : uint8_t {
    cell,    // one map cell: index is its place in mapCells, the values metatile numbers
    flags,   // one metatile's flags: index is the metatile, the values its flag bytes
    objects, // the map's objects: index is the history's slot holding them before and after, which the
             // history gives back itself (a list does not fit in a value)
};

struct LevelEdit {
    EditKind kind;
    uint8_t before;
    uint8_t after;
    uint16_t index; // which one of its kind
};

// Give the edit's target in the level this value (its before or its after).
inline void setEditedValue(Level& level, const LevelEdit& edit, uint8_t value) {
    switch (edit.kind) {
    case EditKind::cell:
        level.mapCells[edit.index] = value;
        return;
    case EditKind::flags:
        level.flags.bits[edit.index] = value;
        return;
    case EditKind::objects:
        return;
    }
}
