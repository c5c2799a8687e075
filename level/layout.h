// The tile geometry in one place: where a piece lies in the sheet, where a cell's pieces go on the screen,
// the window's client size, the marks, the box of a whole map's picture, which cell covers a point and
// which byte of the map holds a cell. Pure arithmetic on the description: no editor state, no drawing.
//
// Screen positions are in window pixels, with the description's pixel scale and zoom applied; sheet
// positions come in both forms, as the file holds the sheet and as the editor scales it. The arithmetic is
// 32-bit and wraps like the machine's (wrapAdd, wrapSub, wrapMul), so any description gives the same
// pixels as it always has; only the picture box is computed in 64 bits.
#pragma once

#include "level/tile_description.h"
#include "wrap_arithmetic.h"

#include <cstdint>

// Limits on the pictures the layout may ask for: the scaled sheet, the window's canvas, a map's picture.
constexpr int32_t pictureSideLimit = 16384;
constexpr int64_t picturePixelLimit = int64_t{1} << 26;

// ---- Screen cells ----

// The window's screen columns, left to right: the palette, the separator, then the map area, whose
// screen column firstMapColumn + j shows map column viewLeft + j.
constexpr int32_t paletteColumn = 0;
constexpr int32_t separatorColumn = 1;
constexpr int32_t firstMapColumn = 2;

// ---- Scaling ----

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

// A piece's size on the screen (and on the scaled sheet): W and H.
inline int32_t pieceScreenWidth(const TileDescription& d) {
    return scaleX(d, d.pieceWidth);
}
inline int32_t pieceScreenHeight(const TileDescription& d) {
    return scaleY(d, d.pieceHeight);
}

// A point: a corner, in pixels.
struct LayoutPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const LayoutPoint&) const = default;
};

// ---- The map ----

// The index of map cell (column, row) in the map's bytes: row-major, row stride mapWidth. Computed in 64
// bits, so a cell outside the map never wraps onto an index inside it; check insideMap (or the index
// against mapCellCount) before using it.
inline int64_t mapCellIndex(const TileDescription& d, int32_t column, int32_t row) {
    return int64_t{row} * d.mapWidth + column;
}

// The map's cells: mapWidth x mapHeight.
inline int64_t mapCellCount(const TileDescription& d) {
    return int64_t{d.mapWidth} * d.mapHeight;
}

// Whether (column, row) is a cell of the map.
inline bool insideMap(const TileDescription& d, int32_t column, int32_t row) {
    return column >= 0 && column < d.mapWidth && row >= 0 && row < d.mapHeight;
}

// ---- The sheet ----

// The top-left corner of piece number `piece` in the sheet as its file holds it (before the scaling):
// the grid's origin plus the steps of its grid column (piece mod sourceColumns) and grid row. (0, 0) when
// the description has no grid columns.
LayoutPoint pieceInSheet(const TileDescription& d, int32_t piece);

// The same corner in the sheet as the editor scales it, which the screen copies from.
inline LayoutPoint pieceInScaledSheet(const TileDescription& d, int32_t piece) {
    const LayoutPoint corner = pieceInSheet(d, piece);
    return {scaleX(d, corner.x), scaleY(d, corner.y)};
}

// ---- Metatiles ----

// Pieces in one metatile: metatileColumns x metatileRows.
inline int64_t piecesPerMetatile(const TileDescription& d) {
    return int64_t{d.metatileColumns} * d.metatileRows;
}

// Whether every piece of metatile m lies in the table; a metatile beyond it draws as piece 0 throughout.
inline bool metatileInTable(const TileDescription& d, int32_t m) {
    return m >= 0 && (int64_t{m} + 1) * piecesPerMetatile(d) <= pieceTableSize;
}

// Where the table holds piece (c, r) of metatile m (check metatileInTable first): the metatile's run of
// pieces, row by row.
inline int64_t metatilePieceIndex(const TileDescription& d, int32_t m, int32_t c, int32_t r) {
    return m * piecesPerMetatile(d) + int64_t{r} * d.metatileColumns + c;
}

// ---- The screen ----

// The top-left corner of piece (c, r) of the metatile in screen cell (s, t), in window pixels. Pieces
// are placed in multiples of W and H, each divided first.
LayoutPoint pieceOnScreen(const TileDescription& d, int32_t s, int32_t t, int32_t c, int32_t r);

// The window's client size for the whole grid of metatiles, palette and separator included: the whole
// product divided once, unlike the drawn grid, which divides W and H first.
void windowClientSize(const TileDescription& d, int32_t& width, int32_t& height);

// The box the marks of screen cell (s, t) stand in (the cursor bands across its top and bottom, the brush
// bars down its sides): one metatile's extent along the screen steps, divided once (so not a multiple of
// W and H). Covers x from left to right - 1, y from top to bottom - 1.
struct MarkBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t width = 0; // right - left and bottom - top, before any wrap
    int32_t height = 0;
};
MarkBox cellMarkBox(const TileDescription& d, int32_t s, int32_t t);

// The palette's row that shows the brush: (viewRows - 1) / 2.
inline int32_t paletteBrushRow(const TileDescription& d) {
    return wrapSub(d.viewRows, 1) / 2;
}

// Whether any piece of screen cell (s, t) covers window point (x, y).
bool screenCellCovers(const TileDescription& d, int32_t s, int32_t t, int32_t x, int32_t y);

// The screen cell whose pieces cover window point (x, y) of a clientWidth x clientHeight window, the one
// drawn last where pieces overlap (palette, separator, then the map area row by row); false for a point
// over no piece or outside the window.
bool screenCellAtPoint(const TileDescription& d, int32_t clientWidth, int32_t clientHeight, int32_t x,
                       int32_t y, int32_t& s, int32_t& t);

// ---- A whole map's picture ----

// Map cell (column, row) drawn into a picture of the whole map stands where map area cell (column, row)
// stands with the view at 0, 0: screen cell (firstMapColumn + column, row). The picture is the box of
// every piece of every cell, in window pixels: its top-left corner and its size (0 when the pieces have
// no size). A cell's pieces go to pieceOnScreen minus (left, top).
struct PictureBox {
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
};
PictureBox mapPictureBox(const TileDescription& d);
