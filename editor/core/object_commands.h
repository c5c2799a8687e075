// The map's objects in the editor: Insert places one of the current type at the cursor, Tab (Shift+Tab)
// cycles the type, Delete removes the objects under the cursor, a left press on an object's cell drags it;
// each change one step of the history. Their markers over the map and their word in the title.
#pragma once

#include "core/editor_state.h"
#include "core/events.h"
#include "graphics/graphics.h"

#include <string>

// Insert, Delete and Tab without Ctrl: the object keys. They run here, not through the command table.
bool isObjectKey(const KeyEvent& event);
EditorResult handleObjectKey(Editor& editor, const KeyEvent& event);

// The object drawn on top at map cell (column, row) (the last placed there), or -1.
int32_t objectAtCell(const Level& level, int32_t column, int32_t row);

// The mouse: a left press on a cell with an object takes hold of it; moves with the button held carry it
// from cell to cell (true when it moved); the release records the move as one step.
bool grabObject(Editor& editor, int32_t column, int32_t row);
bool dragObject(Editor& editor, int32_t column, int32_t row);
void dropObject(Editor& editor);

// Draw a marker on every object in view: a box in the cell's top-left corner holding its type's number.
void drawObjectMarkers(const Editor& editor, Bitmap& canvas);

// The title's word on objects: " - object NAME" once a type is declared, else nothing.
std::string objectTitle(const Editor& editor);
