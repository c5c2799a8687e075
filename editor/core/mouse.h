// The mouse: clicks, drags, the wheel and paint strokes on the map area and the palette.
#pragma once

#include "core/editor_state.h"
#include "core/events.h"

#include <cstdint>

// The screen cell whose drawn pieces cover canvas point (x, y), the one drawn last where pieces overlap;
// false for a point over no piece or outside the canvas.
bool screenCellAt(const Editor& editor, int32_t x, int32_t y, int32_t& s, int32_t& t);

// One mouse event (button, move or wheel) at a canvas point; always handled, repaint when it changed
// the state. With Ctrl held, the left button paints: the press paints the cell under the pointer, a drag
// every cell on the way, and the stroke becomes one step of the history at the release.
EditorResult handleMouse(Editor& editor, const MouseEvent& event);

// Record what the open paint stroke changed so far as one step of the history (nothing when it changed
// nothing); the stroke goes on, its next changes a step of their own.
void recordPaintStroke(Editor& editor);
