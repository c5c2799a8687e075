// Painting the editor window: palette column, separator column and map area, with the selection inverted
// and the cursor and brush marked.
#include "core/editor.h"

void drawMetatile(const Editor& editor, Bitmap& context, int32_t s, int32_t t, int32_t m, Blit operation) {
    drawMetatileAt(editor, context, 0, 0, s, t, m, operation);
}

void drawMetatileAt(const Editor& editor, Bitmap& context, int32_t originX, int32_t originY, int32_t s,
                    int32_t t, int32_t m, Blit operation) {
    const TileDescription& d = editor.description;
    if (d.sourceColumns < 1) {
        return;
    }
    const int32_t pieceWidth = pieceScreenWidth(d);
    const int32_t pieceHeight = pieceScreenHeight(d);
    // A metatile whose pieces run past the table is drawn as piece 0 throughout.
    const bool inTable = metatileInTable(d, m);
    for (int32_t r = 0; r < d.metatileRows; ++r) {
        for (int32_t c = 0; c < d.metatileColumns; ++c) {
            const int32_t piece = inTable ? editor.pieceTable[metatilePieceIndex(d, m, c, r)] : 0;
            const LayoutPoint source = pieceInScaledSheet(d, piece);
            const LayoutPoint corner = pieceOnScreen(d, s, t, c, r);
            blitBlock(context, wrapSub(corner.x, originX), wrapSub(corner.y, originY), pieceWidth,
                      pieceHeight, editor.sheet, source.x, source.y, operation);
        }
    }
}

void drawCellMarks(const Editor& editor, Bitmap& context, int32_t s, int32_t t, MarkStyle style) {
    const MarkBox box = cellMarkBox(editor.description, s, t);
    if (style == MarkStyle::cursorBands) {
        drawRectangle(context, box.left, box.top, box.right, wrapAdd(box.top, box.height / 4));
        drawRectangle(context, box.left, wrapSub(box.bottom, box.height / 4), box.right, box.bottom);
    } else {
        drawRectangle(context, box.left, box.top, wrapAdd(box.left, box.width / 4), box.bottom);
        drawRectangle(context, wrapSub(box.right, box.width / 4), box.top, box.right, box.bottom);
    }
}

int32_t paletteMetatile(const Editor& editor, int32_t t) {
    return wrapAdd(wrapSub(editor.state.brush, paletteBrushRow(editor.description)), t) & editor.brushMask;
}

void paintMapView(const Editor& editor, Bitmap& canvas) {
    const TileDescription& d = editor.description;
    const EditorState& state = editor.state;

    const Selection selection = selectionOf(state);
    const int64_t cells = mapCellCount(d);
    for (int32_t t = 0; t < d.viewRows; ++t) {
        for (int32_t j = 0; j < d.viewColumns; ++j) {
            const int32_t column = wrapAdd(state.viewLeft, j);
            const int32_t row = wrapAdd(state.viewTop, t);
            const int64_t cell = mapCellIndex(d, column, row);
            const int32_t metatile =
                cell >= 0 && cell < cells && cell < mapCellCapacity ? editor.mapCells[cell] : 0;
            const bool selected = selectionContains(selection, column, row);
            drawMetatile(editor, canvas, firstMapColumn + j, t, metatile,
                         selected ? Blit::inverted : Blit::copy);
        }
    }
    drawCellMarks(editor, canvas, wrapAdd(wrapSub(state.cursorColumn, state.viewLeft), firstMapColumn),
                  wrapSub(state.cursorRow, state.viewTop), MarkStyle::cursorBands);
    for (int32_t t = 0; t < d.viewRows; ++t) {
        drawMetatile(editor, canvas, separatorColumn, t, 0, Blit::copy);
    }
    for (int32_t t = 0; t < d.viewRows; ++t) {
        drawMetatile(editor, canvas, paletteColumn, t, paletteMetatile(editor, t), Blit::copy);
    }
    drawCellMarks(editor, canvas, paletteColumn, paletteBrushRow(d), MarkStyle::brushBars);
}
