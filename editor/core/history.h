// Undo and redo: the history of the level's edits, and whether the map differs from its file.
#pragma once

#include "core/editor_state.h"

#include <cstdint>

// Set the history aside for the loaded map: empty, at the saved position. Call once the map is read.
void resetHistory(Editor& editor);

// Record the cells the last command changed (against the map as last recorded) as one step, dropping
// the redo steps and, when the rings are full, the oldest steps.
void recordHistoryStep(Editor& editor, int32_t brushBefore);

// Cells changed that no step holds yet (a paint stroke under way): the map now differs from its file.
void markMapChanged(Editor& editor);

// Take back the last step, or apply again the last one taken back; false when there is none. Only the
// cells change, and the brush of a step that changed it (Ctrl+Shift+H); modified then tells whether the map
// differs from the saved position.
bool undoHistoryStep(Editor& editor);
bool redoHistoryStep(Editor& editor);

// The map file now holds the map: this position is the saved one, and modified is cleared.
void markHistorySaved(Editor& editor);
