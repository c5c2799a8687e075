// Painting the editor window: palette column, separator column and map area, with the selection inverted
// and the cursor and brush marked.
#include "core/editor.h"

void pieceCorner(const TileDescription& d, int32_t s, int32_t t, int32_t c, int32_t r, int32_t& x,
                 int32_t& y) {
    // Pieces are placed in multiples of W and H, each divided first.
    const int32_t u = wrapAdd(wrapMul(s, d.metatileColumns), c);
    const int32_t v = wrapAdd(wrapMul(t, d.metatileRows), r);
    x = wrapMul(wrapAdd(wrapMul(u, d.screenColumnStepX), wrapMul(v, d.screenRowStepX)),
                scaleX(d, d.pieceWidth));
    y = wrapMul(wrapAdd(wrapMul(u, d.screenColumnStepY), wrapMul(v, d.screenRowStepY)),
                scaleY(d, d.pieceHeight));
}

void drawMetatile(const Editor& editor, Bitmap& context, int32_t s, int32_t t, int32_t m,
                  RasterOperation operation) {
    drawMetatileAt(editor, context, 0, 0, s, t, m, operation);
}

void drawMetatileAt(const Editor& editor, Bitmap& context, int32_t originX, int32_t originY, int32_t s,
                    int32_t t, int32_t m, RasterOperation operation) {
    const TileDescription& d = editor.description;
    if (d.sourceColumns < 1) {
        return;
    }
    const int32_t pieceWidth = scaleX(d, d.pieceWidth);
    const int32_t pieceHeight = scaleY(d, d.pieceHeight);
    const int64_t pieces = int64_t{d.metatileColumns} * d.metatileRows;
    // A metatile whose pieces run past the table is drawn as piece 0 throughout.
    const bool inTable = m >= 0 && (int64_t{m} + 1) * pieces <= pieceTableSize;
    for (int32_t r = 0; r < d.metatileRows; ++r) {
        for (int32_t c = 0; c < d.metatileColumns; ++c) {
            const int32_t piece = inTable ? editor.pieceTable[m * pieces + r * d.metatileColumns + c] : 0;
            const int32_t gridColumn = piece % d.sourceColumns;
            const int32_t gridRow = piece / d.sourceColumns;
            const int32_t sourceX =
                scaleX(d, wrapAdd(d.sourceOriginX, wrapAdd(wrapMul(gridColumn, d.sourceColumnStepX),
                                                           wrapMul(gridRow, d.sourceRowStepX))));
            const int32_t sourceY =
                scaleY(d, wrapAdd(d.sourceOriginY, wrapAdd(wrapMul(gridColumn, d.sourceColumnStepY),
                                                           wrapMul(gridRow, d.sourceRowStepY))));
            int32_t x = 0;
            int32_t y = 0;
            pieceCorner(d, s, t, c, r, x, y);
            blitBlock(context, wrapSub(x, originX), wrapSub(y, originY), pieceWidth, pieceHeight,
                      editor.sheet, sourceX, sourceY, operation);
        }
    }
}

void drawCellMarks(const Editor& editor, Bitmap& context, int32_t s, int32_t t, MarkStyle style) {
    const TileDescription& d = editor.description;
    // The mark size is one metatile's extent along the screen steps, divided once: not a multiple of W, H.
    const int32_t markWidth = scaleX(d, wrapMul(wrapAdd(wrapMul(d.metatileColumns, d.screenColumnStepX),
                                                        wrapMul(d.metatileRows, d.screenRowStepX)),
                                                d.pieceWidth));
    const int32_t markHeight = scaleY(d, wrapMul(wrapAdd(wrapMul(d.metatileColumns, d.screenColumnStepY),
                                                         wrapMul(d.metatileRows, d.screenRowStepY)),
                                                 d.pieceHeight));
    const int32_t left =
        wrapMul(wrapAdd(wrapMul(d.screenColumnStepX, s), wrapMul(d.screenRowStepX, t)), markWidth);
    const int32_t top =
        wrapMul(wrapAdd(wrapMul(d.screenColumnStepY, s), wrapMul(d.screenRowStepY, t)), markHeight);
    const int32_t right = wrapAdd(left, markWidth);
    const int32_t bottom = wrapAdd(top, markHeight);
    if (style == MarkStyle::cursorBands) {
        drawRectangle(context, left, top, right, wrapAdd(top, markHeight / 4));
        drawRectangle(context, left, wrapSub(bottom, markHeight / 4), right, bottom);
    } else {
        drawRectangle(context, left, top, wrapAdd(left, markWidth / 4), bottom);
        drawRectangle(context, wrapSub(right, markWidth / 4), top, right, bottom);
    }
}

int32_t paletteBrushRow(const TileDescription& d) {
    return wrapSub(d.viewRows, 1) / 2;
}

int32_t paletteMetatile(const Editor& editor, int32_t t) {
    return wrapAdd(wrapSub(editor.state.brush, paletteBrushRow(editor.description)), t) & editor.brushMask;
}

void paintMapView(const Editor& editor, Bitmap& canvas) {
    const TileDescription& d = editor.description;
    const EditorState& state = editor.state;

    const Selection selection = selectionOf(state);
    const int64_t cells = int64_t{d.mapWidth} * d.mapHeight;
    for (int32_t t = 0; t < d.viewRows; ++t) {
        for (int32_t j = 0; j < d.viewColumns; ++j) {
            const int32_t column = wrapAdd(state.viewLeft, j);
            const int32_t row = wrapAdd(state.viewTop, t);
            const int64_t cell = int64_t{row} * d.mapWidth + column;
            const int32_t metatile =
                cell >= 0 && cell < cells && cell < mapCellCapacity ? editor.mapCells[cell] : 0;
            const bool selected = selectionContains(selection, column, row);
            drawMetatile(editor, canvas, firstMapColumn + j, t, metatile,
                         selected ? rasterInvertedCopy : rasterCopy);
        }
    }
    drawCellMarks(editor, canvas, wrapAdd(wrapSub(state.cursorColumn, state.viewLeft), firstMapColumn),
                  wrapSub(state.cursorRow, state.viewTop), MarkStyle::cursorBands);
    for (int32_t t = 0; t < d.viewRows; ++t) {
        drawMetatile(editor, canvas, separatorColumn, t, 0, rasterCopy);
    }
    for (int32_t t = 0; t < d.viewRows; ++t) {
        drawMetatile(editor, canvas, paletteColumn, t, paletteMetatile(editor, t), rasterCopy);
    }
    drawCellMarks(editor, canvas, paletteColumn, paletteBrushRow(d), MarkStyle::brushBars);
}
