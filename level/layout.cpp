// The tile geometry: pieces in the sheet and on the screen, the client size, the marks, the picture box
// of a whole map and the cell under a point.
#include "level/layout.h"

#include <algorithm>
#include <limits>

LayoutPoint pieceInSheet(const TileDescription& d, int32_t piece) {
    if (d.sourceColumns < 1) {
        return {};
    }
    // The grid column and row of the piece, e.g. piece 37 with 16 source columns is column 5, row
    // 2; the corner is then the origin plus 5 column steps and 2 row steps on each axis.
    const int32_t gridColumn = piece % d.sourceColumns;
    const int32_t gridRow = piece / d.sourceColumns;
    return {wrapAdd(d.sourceOriginX,
                    wrapAdd(wrapMul(gridColumn, d.sourceColumnStepX), wrapMul(gridRow, d.sourceRowStepX))),
            wrapAdd(d.sourceOriginY,
                    wrapAdd(wrapMul(gridColumn, d.sourceColumnStepY), wrapMul(gridRow, d.sourceRowStepY)))};
}

LayoutPoint pieceOnScreen(const TileDescription& d, int32_t s, int32_t t, int32_t c, int32_t r) {
    // Window piece coordinates: screen cell s spans metatileColumns pieces, so with 2 columns per
    // metatile, cell 3 and piece column 1 give u = 7.
    const int32_t u = wrapAdd(wrapMul(s, d.metatileColumns), c);
    const int32_t v = wrapAdd(wrapMul(t, d.metatileRows), r);
    // W and H are divided before the multiply, so every piece corner is a whole multiple of them.
    return {
        wrapMul(wrapAdd(wrapMul(u, d.screenColumnStepX), wrapMul(v, d.screenRowStepX)), pieceScreenWidth(d)),
        wrapMul(wrapAdd(wrapMul(u, d.screenColumnStepY), wrapMul(v, d.screenRowStepY)),
                pieceScreenHeight(d))};
}

void windowClientSize(const TileDescription& d, int32_t& width, int32_t& height) {
    // Every screen column: the palette, the separator and the map area.
    const int32_t pieceColumns = wrapMul(wrapAdd(d.viewColumns, firstMapColumn), d.metatileColumns);
    const int32_t pieceRows = wrapMul(d.viewRows, d.metatileRows);
    const int32_t stepsX =
        wrapAdd(wrapMul(pieceColumns, d.screenColumnStepX), wrapMul(pieceRows, d.screenRowStepX));
    const int32_t stepsY =
        wrapAdd(wrapMul(pieceColumns, d.screenColumnStepY), wrapMul(pieceRows, d.screenRowStepY));
    // Divided once after multiplying by pieceWidth: with pieceWidth 3 and zoom 1/2, W is 1 and 10
    // steps draw 10 pixels, but the client gets 15.
    width = scaleX(d, wrapMul(stepsX, d.pieceWidth));
    height = scaleY(d, wrapMul(stepsY, d.pieceHeight));
}

MarkBox cellMarkBox(const TileDescription& d, int32_t s, int32_t t) {
    MarkBox box;
    box.width = scaleX(d, wrapMul(wrapAdd(wrapMul(d.metatileColumns, d.screenColumnStepX),
                                          wrapMul(d.metatileRows, d.screenRowStepX)),
                                  d.pieceWidth));
    box.height = scaleY(d, wrapMul(wrapAdd(wrapMul(d.metatileColumns, d.screenColumnStepY),
                                           wrapMul(d.metatileRows, d.screenRowStepY)),
                                   d.pieceHeight));
    // The cell's box is placed in multiples of the box's own size, not of W and H.
    box.left = wrapMul(wrapAdd(wrapMul(d.screenColumnStepX, s), wrapMul(d.screenRowStepX, t)), box.width);
    box.top = wrapMul(wrapAdd(wrapMul(d.screenColumnStepY, s), wrapMul(d.screenRowStepY, t)), box.height);
    box.right = wrapAdd(box.left, box.width);
    box.bottom = wrapAdd(box.top, box.height);
    return box;
}

bool screenCellCovers(const TileDescription& d, int32_t s, int32_t t, int32_t x, int32_t y) {
    const int32_t pieceWidth = pieceScreenWidth(d);
    const int32_t pieceHeight = pieceScreenHeight(d);
    for (int32_t r = 0; r < d.metatileRows; ++r) {
        for (int32_t c = 0; c < d.metatileColumns; ++c) {
            const LayoutPoint corner = pieceOnScreen(d, s, t, c, r);
            // Compared in 64 bits so corner plus size cannot wrap; the ranges are half-open, so
            // the piece's right and bottom edges are not covered.
            if (int64_t{x} >= corner.x && int64_t{x} < int64_t{corner.x} + pieceWidth &&
                int64_t{y} >= corner.y && int64_t{y} < int64_t{corner.y} + pieceHeight) {
                return true;
            }
        }
    }
    return false;
}

bool screenCellAtPoint(const TileDescription& d, int32_t clientWidth, int32_t clientHeight, int32_t x,
                       int32_t y, int32_t& s, int32_t& t) {
    // s and t are meaningful only when true is returned; on false they hold whatever the loops
    // left.
    if (x < 0 || y < 0 || x >= clientWidth || y >= clientHeight) {
        return false;
    }
    // Pieces without size cover no point, so the search is skipped.
    if (pieceScreenWidth(d) < 1 || pieceScreenHeight(d) < 1) {
        return false;
    }
    // Backwards through the paint order, so the cell drawn last wins: palette, separator, then the map
    // area from its last row and column.
    for (s = paletteColumn; s < firstMapColumn; ++s) {
        for (t = d.viewRows - 1; t >= 0; --t) {
            if (screenCellCovers(d, s, t, x, y)) {
                return true;
            }
        }
    }
    // Map area: the last row first, and within it the last column first, reversing the paint
    // order.
    for (t = d.viewRows - 1; t >= 0; --t) {
        for (s = d.viewColumns + firstMapColumn - 1; s >= firstMapColumn; --s) {
            if (screenCellCovers(d, s, t, x, y)) {
                return true;
            }
        }
    }
    return false;
}

namespace {

// The smallest and largest value of a * u + b * v over the box u0..u1, v0..v1: at its corners.
void linearRange(int64_t a, int64_t b, int64_t u0, int64_t u1, int64_t v0, int64_t v1, int64_t& low,
                 int64_t& high) {
    // Start at the extremes so the first corner sets both bounds.
    low = std::numeric_limits<int64_t>::max();
    high = std::numeric_limits<int64_t>::min();
    for (const int64_t u : {u0, u1}) {
        for (const int64_t v : {v0, v1}) {
            // A linear function takes its extremes at the box's corners, so four products suffice;
            // in 64 bits they do not wrap for 32-bit inputs.
            low = std::min(low, a * u + b * v);
            high = std::max(high, a * u + b * v);
        }
    }
}

} // namespace

PictureBox mapPictureBox(const TileDescription& d) {
    const int64_t pieceWidth = pieceScreenWidth(d);
    const int64_t pieceHeight = pieceScreenHeight(d);
    // Map cell (c, r) is screen cell (firstMapColumn + c, r), its pieces at window piece coordinates u, v.
    const int64_t u0 = firstMapColumn * int64_t{d.metatileColumns};
    // The last piece column of the map's last cell, e.g. mapWidth 4 and 2 metatile columns give (4
    // + 2) * 2 - 1 = 11, with u0 = 4.
    const int64_t u1 = (int64_t{d.mapWidth} + firstMapColumn) * d.metatileColumns - 1;
    const int64_t v0 = 0;
    const int64_t v1 = int64_t{d.mapHeight} * d.metatileRows - 1;
    int64_t lowX = 0;
    int64_t highX = 0;
    int64_t lowY = 0;
    int64_t highY = 0;
    linearRange(d.screenColumnStepX, d.screenRowStepX, u0, u1, v0, v1, lowX, highX);
    linearRange(d.screenColumnStepY, d.screenRowStepY, u0, u1, v0, v1, lowY, highY);
    PictureBox box;
    // A piece's corner is its step sum times W, so the lowest step sum gives the left edge.
    box.left = lowX * pieceWidth;
    box.top = lowY * pieceHeight;
    // One more W covers the extent of the farthest piece, e.g. step sums 4 to 11 with W 8 give 7 *
    // 8 + 8 = 64.
    box.width = pieceWidth < 1 ? 0 : (highX - lowX) * pieceWidth + pieceWidth;
    box.height = pieceHeight < 1 ? 0 : (highY - lowY) * pieceHeight + pieceHeight;
    return box;
}
