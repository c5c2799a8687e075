// The editor without any window: the operations on the Editor record (start-up and saving, the tile
// description and the sheet, the map view, the key and mouse commands, the history, the map picture). It
// takes events and says what happened; it never calls a window backend.
#pragma once

#include "core/editor_state.h"
#include "core/events.h"
#include "graphics/graphics.h"
#include "level/layout.h"
#include "level/tile_description.h"

#include <cstdint>
#include <string>

// The window's title: the map path, " *" while the map differs from its file, then the cursor cell, its
// value and the brush: "level.map * - (12,3) = 17 - brush 5". The session shows it after every event.
std::string windowTitle(const Editor& editor);

// ---- Map view ----

// Paint the whole window onto canvas, clientWidth x clientHeight pixels holding the last paint: map area
// with the selection inverted, cursor bands, separator, palette, bars. Nothing is erased first.
void paintMapView(const Editor& editor, Bitmap& canvas);

// Draw the pieces of metatile m into screen cell (s, t), plain or inverted. A metatile beyond the table
// draws as piece 0 throughout.
void drawMetatile(const Editor& editor, Bitmap& context, int32_t s, int32_t t, int32_t m, Blit operation);

// The same, with every piece moved by (-originX, -originY): for pictures that start elsewhere.
void drawMetatileAt(const Editor& editor, Bitmap& context, int32_t originX, int32_t originY, int32_t s,
                    int32_t t, int32_t m, Blit operation);

// The palette: the metatile on screen row t, the metatiles around the brush (on paletteBrushRow) wrapping
// through brushMask.
int32_t paletteMetatile(const Editor& editor, int32_t t);

// The two marks: the cursor bands across the top and bottom of a cell, the brush bars down its sides.
enum class MarkStyle { cursorBands, brushBars };

// Draw the cursor bands or the brush bars in screen cell (s, t).
void drawCellMarks(const Editor& editor, Bitmap& context, int32_t s, int32_t t, MarkStyle style);

// ---- Keyboard ----

// One key press: run its command and the closing step (handled, repaint), or Ctrl+Z, Ctrl+Y, Ctrl+S;
// any other key changes nothing and is not handled.
EditorResult handleKeyDown(Editor& editor, const KeyEvent& event);

// ---- Undo history ----

// Set the history aside for the loaded map: empty, at the saved position. Call once the map is read.
void resetHistory(Editor& editor);

// Record the cells the last command changed (against the map as last recorded) as one step, dropping
// the redo steps and, when the rings are full, the oldest steps.
void recordHistoryStep(Editor& editor, int32_t brushBefore);

// Cells changed that no step holds yet (a paint stroke under way): the map now differs from its file.
void markMapChanged(Editor& editor);

// Take back the last step, or apply again the last one taken back; false when there is none. Only the
// cells and the brush change; modified then tells whether the map differs from the saved position.
bool undoHistoryStep(Editor& editor);
bool redoHistoryStep(Editor& editor);

// The map file now holds the map: this position is the saved one, and modified is cleared.
void markHistorySaved(Editor& editor);

// ---- Mouse ----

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

// ---- Map picture ----

// The whole map drawn as the map area draws it, each cell where map area cell (c, r) would be with the
// view at 0, 0, cut to the box of all pieces; black where nothing is drawn. On failure (a picture of no
// pixels or over the window's limits) error names the description and the size.
bool renderMapPicture(const Editor& editor, Bitmap& picture, std::string& error);

// How maprender draws the picture, beyond what the description says.
struct MapPictureSettings {
    int32_t scale = 0; // -s: each sheet pixel drawn scale x scale; 0 keeps the description's scale and zoom
    bool grid = false; // -g: a one-pixel line between cells
};

// The colour of the grid lines.
constexpr uint32_t mapPictureGridColour = 0x808080u;

// The same with the settings: grid lines drawn over the first row and column of pixels of each cell that
// borders another cell (the picture keeps its size). A scale needs the sheet as loaded: the description
// and the sheet are then drawn at that scale instead (the editor is changed). On failure (a scaled sheet
// or a picture over the limits) error names the description and the size.
bool renderMapPicture(Editor& editor, const MapPictureSettings& settings, const Bitmap& loadedSheet,
                      Bitmap& picture, std::string& error);
