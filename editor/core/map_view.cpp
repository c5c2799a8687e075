// Painting the editor window: palette column, separator column and map area, with the selection inverted
// and the cursor and brush marked.
#include "core/map_view.h"
#include "core/object_commands.h"
#include "level/map_picture.h"

void drawCellMarks(const Editor& editor, Bitmap& context, int32_t s, int32_t t, MarkStyle style) {
    const MarkBox box = cellMarkBox(editor.level.description, s, t);
    if (style == MarkStyle::cursorBands) {
        drawRectangle(context, box.left, box.top, box.right, wrapAdd(box.top, box.height / 4));
        drawRectangle(context, box.left, wrapSub(box.bottom, box.height / 4), box.right, box.bottom);
    } else {
        drawRectangle(context, box.left, box.top, wrapAdd(box.left, box.width / 4), box.bottom);
        drawRectangle(context, wrapSub(box.right, box.width / 4), box.top, box.right, box.bottom);
    }
}

int32_t paletteMetatile(const Editor& editor, int32_t t) {
    return wrapAdd(wrapSub(editor.state.brush, paletteBrushRow(editor.level.description)), t) &
           editor.level.brushMask;
}

void paintMapView(const Editor& editor, Bitmap& canvas) {
    const TileDescription& d = editor.level.description;
    const EditorState& state = editor.state;

    const Selection selection = selectionOf(state);
    const int64_t cells = mapCellCount(d);
    for (int32_t t = 0; t < d.viewRows; ++t) {
        for (int32_t j = 0; j < d.viewColumns; ++j) {
            const int32_t column = wrapAdd(state.viewLeft, j);
            const int32_t row = wrapAdd(state.viewTop, t);
            const int64_t cell = mapCellIndex(d, column, row);
            const int32_t metatile =
                cell >= 0 && cell < cells && cell < mapCellCapacity ? editor.level.mapCells[cell] : 0;
            const bool selected = selectionContains(selection, column, row);
            drawMetatile(editor.level, canvas, firstMapColumn + j, t, metatile,
                         selected ? Blit::inverted : Blit::copy);
        }
    }
    drawObjectMarkers(editor, canvas);
    drawCellMarks(editor, canvas, wrapAdd(wrapSub(state.cursorColumn, state.viewLeft), firstMapColumn),
                  wrapSub(state.cursorRow, state.viewTop), MarkStyle::cursorBands);
    for (int32_t t = 0; t < d.viewRows; ++t) {
        drawMetatile(editor.level, canvas, separatorColumn, t, 0, Blit::copy);
    }
    for (int32_t t = 0; t < d.viewRows; ++t) {
        drawMetatile(editor.level, canvas, paletteColumn, t, paletteMetatile(editor, t), Blit::copy);
    }
    drawCellMarks(editor, canvas, paletteColumn, paletteBrushRow(d), MarkStyle::brushBars);
}
