// The editor without any window: tile description, map, editor state, key and mouse commands, map view,
// start-up and saving. It takes events and says what happened; it never calls a window backend.
#pragma once

#include "platform/platform.h"
#include "wrap_arithmetic.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Fixed storage sizes: the map, the metatile table and the block clipboard.
constexpr int32_t mapCellCapacity = 16384;
constexpr int32_t pieceTableSize = 4096;
constexpr int32_t clipboardCapacity = 16384;

// Limits on what start-up allocates: the scaled sheet and the window's canvas.
constexpr int32_t pictureSideLimit = 16384;
constexpr int64_t picturePixelLimit = int64_t{1} << 26;

// The 28 header numbers of a tile description file, in file order.
struct TileDescription {
    int32_t viewColumns;       // map cells shown across the map area
    int32_t viewRows;          // map cells shown down the map area
    int32_t pixelScaleX;       // screen pixels per sheet pixel along x, before the zoom
    int32_t pixelScaleY;       // the same along y
    int32_t zoomNumerator;     // zoom of both axes: numerator
    int32_t zoomDenominator;   // zoom of both axes: denominator
    int32_t mapWidth;          // map columns, the row stride of mapCells
    int32_t mapHeight;         // map rows
    int32_t rightStepColumns;  // columns one Right step adds to the cursor
    int32_t downStepColumns;   // columns one Down step adds to the cursor
    int32_t rightStepRows;     // rows one Right step adds to the cursor
    int32_t downStepRows;      // rows one Down step adds to the cursor
    int32_t sourceOriginX;     // sheet x of piece 0's top-left corner
    int32_t sourceOriginY;     // sheet y of piece 0's top-left corner
    int32_t pieceWidth;        // piece width in sheet pixels
    int32_t pieceHeight;       // piece height in sheet pixels
    int32_t sourceColumnStepX; // sheet x advance per piece grid column
    int32_t sourceRowStepX;    // sheet x advance per piece grid row
    int32_t sourceColumnStepY; // sheet y advance per piece grid column
    int32_t sourceRowStepY;    // sheet y advance per piece grid row
    int32_t sourceColumns;     // pieces per row of the piece grid
    int32_t reserved;          // read and ignored
    int32_t metatileColumns;   // pieces across one metatile
    int32_t metatileRows;      // pieces down one metatile
    int32_t screenColumnStepX; // window x advance per piece column, in piece widths W
    int32_t screenColumnStepY; // window y advance per piece column, in piece heights H
    int32_t screenRowStepX;    // window x advance per piece row, in piece widths W
    int32_t screenRowStepY;    // window y advance per piece row, in piece heights H
};

constexpr int32_t tileDescriptionFieldCount = 28;

// The field names in file order, for messages.
extern const char* const tileDescriptionFieldNames[tileDescriptionFieldCount];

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
    bool modified; // the map differs from its file and is written back at exit; only the history sets it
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

// The window's screen columns, left to right: the palette, the separator, then the map area, whose
// screen column firstMapColumn + j shows map column viewLeft + j.
constexpr int32_t paletteColumn = 0;
constexpr int32_t separatorColumn = 1;
constexpr int32_t firstMapColumn = 2;

// One cell a command changed: its index in mapCells, its value before and after.
struct CellChange {
    uint16_t cell;
    uint8_t before;
    uint8_t after;
};

// One command that changed the map: its run of cell changes and the brush around it.
struct HistoryStep {
    uint64_t firstChange; // absolute number of its first change in the ring
    int32_t changeCount;
    int32_t brushBefore;
    int32_t brushAfter;
};

// Steps kept at most, and room for cell changes: historyCellRings whole maps, so at least that many
// steps are kept however much each one changes.
constexpr int32_t historyStepCapacity = 1024;
constexpr int32_t historyCellRings = 256;

// Undo and redo: rings of cell changes and steps, set up at start-up (resetHistory) and grown as steps
// are recorded, so that a short session never pays for the room a long one may need. Steps are numbered
// from 1; position is the number of the last step applied, so undo runs from position down to oldestStep
// and redo up to newestStep.
struct History {
    std::vector<uint8_t> recordedMap;     // the map as the last recorded step left it
    uint64_t changeCapacity = 0;          // the changes the ring may grow to hold; 0 when there is no history
    std::vector<CellChange> changes;      // change n at n mod changes.size(), grown up to changeCapacity
    std::unique_ptr<HistoryStep[]> steps; // step n at (n - 1) mod historyStepCapacity, from the first step
    uint64_t changeEnd = 0;               // changes written so far
    uint64_t oldestStep = 0;
    uint64_t position = 0;
    uint64_t newestStep = 0;
    uint64_t savedPosition = 0; // the position at which the map file holds the map
    bool saveReachable = true;  // false once the saved position has left the history
};

// What the text of a number held: digits, or none and why it still counts as a 0.
enum class TilText : uint8_t {
    digits,      // a number written out
    blankLine,   // a whole line of nothing, or only spaces, tabs and a carriage return
    commentLine, // a whole line that starts with anything but a digit or a comma
    empty,       // nothing between two commas, or between a comma and the line's start or end
    end,         // the end of the file
};

// Where the numbers of the tile description were read, for messages: a line number from 1, or 0 for a
// number read at the end of the file.
struct TileDescriptionLines {
    int32_t header[tileDescriptionFieldCount];     // the line of each header field
    TilText headerText[tileDescriptionFieldCount]; // what the text of each header field held
    int32_t table[pieceTableSize];                 // the line of each stored table entry
    int32_t tableLength;                           // entries stored, the trailing zero included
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
    int32_t strokeBrushBefore = 0;
    int32_t lastPaintedColumn = 0;
    int32_t lastPaintedRow = 0;
};

// Map files may hold more than one map: bytes past the map are kept and written back after it, up to this
// many; a longer file is refused at start-up.
constexpr int64_t mapTailLimit = int64_t{16} << 20;

// The sheet file as it was last read: when it was written and its size; absent when it could not be
// found. A different stamp means the file has changed since.
struct SheetStamp {
    bool exists = false;
    int64_t modified = 0; // the file system's own clock
    int64_t size = -1;
    bool operator==(const SheetStamp&) const = default;
};

// Everything the editor holds; a program or a test starts from a fresh one of its own.
struct Editor {
    TileDescription description{};
    uint8_t pieceTable[pieceTableSize]{}; // metatile m is the run of columns x rows pieces at m x that
    int32_t brushMask = 0;                // keeps the brush within the metatiles the table defines
    uint8_t mapCells[mapCellCapacity]{};  // row-major, row stride mapWidth
    EditorState state{};
    Bitmap sheet;             // the tile sheet, scaled once at start-up and again at each reload
    SheetStamp sheetStamp;    // the sheet file as it was when last read
    std::string sheetFailure; // why the last reload failed: the line of the sheetReloadFailed message
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    std::string invocationName;
    std::string sheetPath; // derived where the argument was "-"
    std::string descriptionPath;
    std::string mapPath; // derived where the argument was "-"
    History history;
    MouseState mouse;
    TileDescriptionLines descriptionLines{};
    std::vector<uint8_t> mapTail;           // the map file's bytes past the map, read once at start-up
    std::vector<std::string> warnings;      // lines start-up leaves for the program to show before the window
    uint16_t floodStack[mapCellCapacity]{}; // cells waiting in a flood fill, each pushed at most once
};

// ---- Events in, results out ----

// The keys the editor knows, whatever the window system calls them. Letters, digits and function keys
// run in order, so letterKey('C'), digitKey(7) and functionKey(4) name them.
enum class Key : uint8_t {
    none, // a key the editor has no name for
    enter,
    space,
    pageUp,
    pageDown,
    end,
    home,
    left,
    up,
    right,
    down,
    escape,
    tab,
    backspace,
    insert,
    deleteKey,
    digit0,
    digit9 = digit0 + 9,
    letterA,
    letterZ = letterA + 25,
    f1,
    f12 = f1 + 11,
};

constexpr Key letterKey(char upperCase) {
    return static_cast<Key>(static_cast<int>(Key::letterA) + (upperCase - 'A'));
}
constexpr Key digitKey(int32_t digit) {
    return static_cast<Key>(static_cast<int>(Key::digit0) + digit);
}
constexpr Key functionKey(int32_t number) {
    return static_cast<Key>(static_cast<int>(Key::f1) + number - 1);
}

// One key press, auto-repeats included, with the modifiers held at that press. Keys held with Alt, and
// F10, are the window system's own: the backends keep them from the editor.
struct KeyEvent {
    Key key = Key::none;
    bool ctrl = false;
    bool shift = false;
};

// What the mouse did, at a point of the canvas (x, y may lie outside it, within 16 bits).
enum class MouseAction : uint8_t { move, leftDown, leftUp, rightDown, wheel };

struct MouseEvent {
    MouseAction action = MouseAction::move;
    int32_t x = 0;
    int32_t y = 0;
    bool leftHeld = false; // the left button is down (after a leftDown, until its leftUp)
    bool shift = false;    // modifiers held at the event
    bool ctrl = false;
    int32_t wheelDelta = 0; // wheel: wheelNotch a notch, positive away from the user
};
constexpr int32_t wheelNotch = 120;

// A line the program shows while the editor runs.
enum class EditorMessage : uint8_t {
    none,
    saveFailed,        // Ctrl+S could not write the map; the edits are still in the editor, which goes on
    sheetReloadFailed, // the sheet file could not be read again; the old sheet stays (sheetFailure says why)
};

// What an event did: whether it was one of the editor's commands (a key that is not goes to the window
// system's own handling), whether the window must be painted again, whether it must close, and the
// message to show.
struct EditorResult {
    bool handled = false;
    bool repaint = false;
    bool close = false;
    EditorMessage message = EditorMessage::none;
};

// The line that shows a message, without its line end; empty for none.
std::string messageText(const Editor& editor, EditorMessage message);

// The window's title: the map path, " *" while the map differs from its file, then the cursor cell, its
// value and the brush: "level.map * - (12,3) = 17 - brush 5". The backends show it after every event.
std::string windowTitle(const Editor& editor);

// ---- Tile description file ----

// The description file being read, whether end of file has been met, and the lines read so far.
struct TilReader {
    std::FILE* file = nullptr;
    bool endOfFile = false;
    int32_t line = 1;            // the line of the next character
    int32_t numberLine = 0;      // the line the last number began on, 0 when it was read at end of file
    bool begun = false;          // a first character has been read (a byte-order mark may only come first)
    bool lineStart = true;       // the next character begins a line
    TilText text = TilText::end; // what the last number's text held
    bool moreNumbers = false;    // the last number was followed, past spaces or tabs, by more digits
};

// The next number of the file: digits up to a comma, a line feed or end of file; any other character
// starts a comment that runs to the end of the line. 0 at and after end of file. A UTF-8 byte-order mark
// at the very start is skipped.
int32_t readTilNumber(TilReader& reader);

// Read the header into description and the metatile table into pieceTable, and derive brushMask; the
// lines of the numbers go to descriptionLines. On failure (cannot open, a read error, more numbers than
// the table holds) error is the line to print. Slips that still read add lines to warnings: a table that
// is not a whole number of metatiles, numbers separated by spaces (only the first counts), and blank,
// comment or empty numbers that count as 0 where more numbers follow (each shifts everything after it).
bool loadTileDescription(Editor& editor, const std::string& path, std::string& error);

// Refuse a description outside the ranges the editor relies on; error names the file and the field, and
// the line of the field when lines are given, saying so when that line held no number and counted as 0.
bool checkTileDescription(const TileDescription& description, const std::string& path, std::string& error,
                          const TileDescriptionLines* lines = nullptr);

// Add a warning when a piece of the table lies wholly or partly outside a sheet of this size (in sheet
// pixels, before scaling): it is drawn black there.
void warnAboutPiecesOutsideTheSheet(Editor& editor, int32_t sheetWidth, int32_t sheetHeight);

// ---- Start-up and saving ----

// The path with everything from its last '.' on replaced by extension (".dib", ".map").
std::string replaceExtension(const std::string& path, const char* extension);

// The window's client size for the whole grid of metatiles, palette and separator included.
void windowClientSize(const TileDescription& description, int32_t& width, int32_t& height);

// Steps before the window: arguments, derived paths, sheet, description, map, scaling, client size.
// A map file of another size than the map leaves a line in warnings; the bytes past the map are kept in
// mapTail.
bool startEditor(Editor& editor, int argc, const char* const* argv, std::string& error);

// Write the map back, followed by the bytes the file held past it, if it was modified, replacing the file
// safely. On failure error holds the lines to print (the map path, and where the edits were saved instead).
bool saveMapAtExit(const Editor& editor, std::string& error);

// Write the map now if it was modified, the same safe way as at exit, and mark the history saved. On
// failure nothing else is written (the edits are still in the editor) and modified stays set.
bool saveMapNow(Editor& editor);

// ---- Tile sheet ----

// Where a "-" sheet argument leads: the description path with its extension replaced by ".dib", or where
// that file does not exist ".bmp", then ".png". When none exists, sheetPath is the ".dib" one and error
// holds the lines to print, naming what was tried.
bool deriveSheetPath(const std::string& descriptionPath, std::string& sheetPath, std::string& error);

// The sheet file's stamp as it is now.
SheetStamp sheetFileStamp(const std::string& path);

// The loaded sheet scaled as the description lays it out (pixel scales and zoom). False when the size
// cannot sensibly be allocated; reason then names the size and the limits.
bool scaleSheet(const TileDescription& description, const Bitmap& loaded, Bitmap& scaled,
                std::string& reason);

// Ctrl+R: read the sheet file again, scale it and repaint. When it cannot be loaded (half written,
// broken, gone) the old sheet stays, nothing else changes, and the result carries sheetReloadFailed.
EditorResult reloadSheet(Editor& editor);

// The window's look at the sheet file (when it gains the focus, and each second while it is idle):
// reload when the file has changed since it was last read, else nothing. A file that failed to load is
// not tried again until it changes again.
EditorResult checkSheetFile(Editor& editor);

// ---- Map view ----

// Paint the whole window onto canvas, clientWidth x clientHeight pixels holding the last paint: map area
// with the selection inverted, cursor bands, separator, palette, bars. Nothing is erased first.
void paintMapView(const Editor& editor, Bitmap& canvas);

// Draw the pieces of metatile m into screen cell (s, t), plain or inverted. A metatile beyond the table
// draws as piece 0 throughout.
void drawMetatile(const Editor& editor, Bitmap& context, int32_t s, int32_t t, int32_t m,
                  RasterOperation operation);

// The same, with every piece moved by (-originX, -originY): for pictures that start elsewhere.
void drawMetatileAt(const Editor& editor, Bitmap& context, int32_t originX, int32_t originY, int32_t s,
                    int32_t t, int32_t m, RasterOperation operation);

// The top-left corner of piece (c, r) of the metatile in screen cell (s, t), in window pixels.
void pieceCorner(const TileDescription& d, int32_t s, int32_t t, int32_t c, int32_t r, int32_t& x,
                 int32_t& y);

// The palette: the row that shows the brush, (viewRows - 1) / 2, and the metatile on screen row t, the
// metatiles around the brush wrapping through brushMask.
int32_t paletteBrushRow(const TileDescription& d);
int32_t paletteMetatile(const Editor& editor, int32_t t);

// The two marks: the cursor bands across the top and bottom of a cell, the brush bars down its sides.
enum class MarkStyle { cursorBands, brushBars };

// Draw the cursor bands or the brush bars in screen cell (s, t).
void drawCellMarks(const Editor& editor, Bitmap& context, int32_t s, int32_t t, MarkStyle style);

// ---- Keyboard ----

// One key press: run its command and the closing step (handled, repaint), or Ctrl+Z, Ctrl+Y, Ctrl+S;
// any other key changes nothing and is not handled.
EditorResult handleKeyDown(Editor& editor, const KeyEvent& event);

// Bring the state back within its bounds after a command: clamp the cursor, mask the brush, scroll the
// view to the cursor, move the anchor to it when it follows and Shift is not held.
void closingStep(Editor& editor, int32_t newBrush, bool anchorFollows, bool shiftDown);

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

// ---- Layout arithmetic: 32-bit, wrapping like the machine's (wrapAdd, wrapSub, wrapMul) ----

// Truncating division by a divisor of 1 or more (the description's divisors are checked at start-up).
inline int32_t divideBy(int32_t value, int32_t divisor) {
    return divisor >= 1 ? value / divisor : 0;
}

// A horizontal and a vertical sheet length on the screen: the whole product, divided once.
inline int32_t scaleX(const TileDescription& d, int32_t v) {
    return divideBy(wrapMul(wrapMul(v, d.pixelScaleX), d.zoomNumerator), d.zoomDenominator);
}
inline int32_t scaleY(const TileDescription& d, int32_t v) {
    return divideBy(wrapMul(wrapMul(v, d.pixelScaleY), d.zoomNumerator), d.zoomDenominator);
}
