// Painting the editor window: the map area with the selection, the palette, the separator and the marks
// of the cursor and the brush.
#pragma once

#include "core/editor_state.h"
#include "graphics/graphics.h"

#include <cstdint>

// Paint the whole window onto canvas, clientWidth x clientHeight pixels holding the last paint: map area
// with the selection inverted, cursor bands, separator, palette, bars. Nothing is erased first.
void paintMapView(const Editor& editor, Bitmap& canvas);

// The palette: the metatile on screen row t, the metatiles around the brush (on paletteBrushRow) wrapping
// through brushMask.
int32_t paletteMetatile(const Editor& editor, int32_t t);

// The two marks: the cursor bands across the top and bottom of a cell, the brush bars down its sides.
enum class MarkStyle { cursorBands, brushBars };

// The flags the overlay shows (editor.state.flagOverlay), as a mask of flag bits: none, one or all.
uint8_t overlaidFlags(const Editor& editor);

// Mark screen cell (s, t) with a small box for each flag on in bits: flag k's box at column k % 4, row
// k / 4 of the cell's middle.
void drawFlagMarks(const Editor& editor, Bitmap& context, int32_t s, int32_t t, uint8_t bits);

// Draw the cursor bands or the brush bars in screen cell (s, t).
void drawCellMarks(const Editor& editor, Bitmap& context, int32_t s, int32_t t, MarkStyle style);
