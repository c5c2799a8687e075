// Painting the editor window: palette column, separator column and map area, with the selection inverted,
// the cells marked by the flags overlay and the cursor and brush marked.
#include "core/map_view.h"
#include "core/object_commands.h"
#include "level/map_picture.h"

#include <algorithm>

// The cursor bands fill the top and bottom quarter of the cell's mark box, and the brush bars fill
// its left and right quarter; a box 16 pixels high gives bands 4 pixels tall.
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

void drawFlagMarks(const Editor& editor, Bitmap& context, int32_t s, int32_t t, uint8_t bits) {
    // Flag k has its own small box, four across and two down in the cell's middle, so that with all
    // flags shown each one stays readable.
    const MarkBox box = cellMarkBox(editor.level.description, s, t);
    // Each flag box is an eighth of the cell's width and a quarter of its height.
    const int32_t width = box.width / 8;
    const int32_t height = box.height / 4;
    for (int32_t k = 0; k < flagLimit; ++k) {
        if ((bits >> k & 1U) == 0) {
            continue;
        }
        // For a 32 x 16 box and flag 5 (column 1, row 1), the box starts at left + 4 + 8 = left +
        // 12 and top + 2 + 8 = top + 10.
        const int32_t left = wrapAdd(box.left, wrapAdd(width, wrapMul(k % 4, box.width / 4)));
        const int32_t top = wrapAdd(box.top, wrapAdd(height / 2, wrapMul(k / 4, box.height / 2)));
        // The std::max keeps at least one pixel per box when the cell is too small to divide.
        drawRectangle(context, left, top, wrapAdd(left, std::max(width, 1)),
                      wrapAdd(top, std::max(height, 1)));
    }
}

uint8_t overlaidFlags(const Editor& editor) {
    const int32_t overlay = editor.state.flagOverlay;
    const auto names = static_cast<int32_t>(editor.level.flags.names.size());
    // A flagOverlay of 0 or past the last name plus one shows nothing.
    if (overlay < 1 || overlay > names + 1) {
        return 0;
    }
    // With 3 names, overlay 2 gives bit 0x02 and overlay 4 gives all bits.
    return overlay == names + 1 ? uint8_t{0xFF} : static_cast<uint8_t>(1U << (overlay - 1));
}

// Row paletteBrushRow shows the brush itself and the rows around it step by one; brush 5 on brush
// row 3 puts metatile 2 on row 0, masked by brushMask.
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
            // Cells outside the map or past mapCellCapacity draw metatile 0 rather than reading
            // mapCells.
            const int32_t metatile =
                cell >= 0 && cell < cells && cell < mapCellCapacity ? editor.level.mapCells[cell] : 0;
            const bool selected = selectionContains(selection, column, row);
            drawMetatile(editor.level, canvas, firstMapColumn + j, t, metatile,
                         selected ? Blit::inverted : Blit::copy);
        }
    }
    const uint8_t shown = overlaidFlags(editor);
    // With no flag shown the whole second pass is skipped.
    for (int32_t t = 0; shown != 0 && t < d.viewRows; ++t) {
        for (int32_t j = 0; j < d.viewColumns; ++j) {
            const int32_t column = wrapAdd(state.viewLeft, j);
            const int32_t row = wrapAdd(state.viewTop, t);
            const int64_t cell = mapCellIndex(d, column, row);
            if (cell >= 0 && cell < cells && cell < mapCellCapacity) {
                // Flags belong to the metatile in the cell, not to the cell, so every cell holding
                // that metatile shows the same marks.
                const auto bits =
                    static_cast<uint8_t>(editor.level.flags.bits[editor.level.mapCells[cell]] & shown);
                drawFlagMarks(editor, canvas, firstMapColumn + j, t, bits);
            }
        }
    }
    drawObjectMarkers(editor, canvas);
    // The cursor is drawn after the map, flags and objects, so it stays on top of them; its map
    // position is turned into a screen cell by subtracting the view origin.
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
