// The map's objects in the editor: the object keys, the mouse's drag of an object, the markers drawn over
// the map (a white box with the type's number in small digits) and the title's word on them.
#include "core/object_commands.h"
#include "core/history.h"

#include <algorithm>

namespace {

// The digits 0 to 9, three pixels across and five down, a row in the low three bits, left pixel first.
constexpr uint8_t digitGlyphs[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Writes 0 to the pixel only when (x, y) lies inside both the clip box (right and bottom
// exclusive) and the canvas, so callers may draw past either edge. The row-major index is widened
// to size_t before multiplying so that y * width cannot overflow int32_t.
void setBlack(Bitmap& canvas, const MarkBox& clip, int32_t x, int32_t y) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom && x >= 0 && y >= 0 &&
        x < canvas.width && y < canvas.height) {
        canvas.pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)] =
            0;
    }
}

// Draws a box in the cell's top-left corner, sized to the number of digits and clipped to the
// cell, with the digits in black inside it. Each digit takes 4 units: 3 pixels wide and a 1-unit
// gap. Two units of margin sit on every side, hence count * 4 + 3 units across and 2 + 5 + 2 = 9
// units down. For type 12 in a 48 x 48 cell, scale is 2, so the box is 22 x 18.
void drawMarker(const Editor& editor, Bitmap& canvas, int32_t s, int32_t t, int32_t type) {
    const MarkBox cell = cellMarkBox(editor.level.description, s, t);
    const std::string digits = std::to_string(type);
    // One more unit of scale for each full 24 pixels of the cell's smaller side, and never below
    // 1. A 50 x 40 cell gives 40 / 24 = 1; a 48 x 48 cell gives 2.
    const int32_t scale = std::max(1, std::min(cell.width, cell.height) / 24);
    const auto count = static_cast<int32_t>(digits.size());
    const int32_t width = (count * 4 + 3) * scale;
    const int32_t height = 9 * scale;
    // The box never leaves the cell, so a long number on a small cell is cut off rather than
    // spilling onto the neighbouring cells.
    const int32_t right = std::min(cell.right, cell.left + width);
    const int32_t bottom = std::min(cell.bottom, cell.top + height);
    drawRectangle(canvas, cell.left, cell.top, right, bottom);
    // The digits are clipped to the same box as the rectangle, so they are cut at its edges too.
    const MarkBox clip{cell.left, cell.top, right, bottom, right - cell.left, bottom - cell.top};
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* glyph = digitGlyphs[digits[static_cast<size_t>(i)] - '0'];
        for (int32_t y = 0; y < 5 * scale; ++y) {
            for (int32_t x = 0; x < 3 * scale; ++x) {
                // Each glyph pixel becomes a scale x scale block. y / scale picks the row, and x /
                // scale picks the column, counted from bit 2 down to bit 0.
                if ((glyph[y / scale] >> (2 - x / scale) & 1) != 0) {
                    // Digit i starts 2 + 4i units right of the cell's left edge and 2 units below
                    // its top.
                    setBlack(canvas, clip, cell.left + (2 + i * 4) * scale + x, cell.top + 2 * scale + y);
                }
            }
        }
    }
}

// At objectLimit objects the level is left unchanged and false is returned. With no declared
// types, one is declared so that a valid type index exists. The object is appended, which is what
// makes objectAtCell find the newest object on a cell first.
bool placeObject(Editor& editor) {
    LevelObjects& objects = editor.level.objects;
    if (static_cast<int32_t>(objects.objects.size()) >= objectLimit) {
        return false;
    }
    if (objects.types.empty()) {
        objects.types.emplace_back("object"); // a first type, so that there is something to place
        editor.objectTool.type = 0;
    }
    MapObject object;
    object.column = editor.state.cursorColumn;
    object.row = editor.state.cursorRow;
    // The tool's type is clamped into the declared range: with 3 types, a stored 5 places type 2.
    object.type =
        std::clamp<int32_t>(editor.objectTool.type, 0, static_cast<int32_t>(objects.types.size()) - 1);
    objects.objects.push_back(object);
    return true;
}

// Removes every object on the cursor cell, not only the top one, and keeps the order of the
// others. Returns true only when something went, so Delete on an empty cell records no history
// step.
bool deleteObjects(Editor& editor) {
    std::vector<MapObject>& objects = editor.level.objects.objects;
    const EditorState& state = editor.state;
    const auto kept = std::remove_if(objects.begin(), objects.end(), [&](const MapObject& object) {
        return object.column == state.cursorColumn && object.row == state.cursorRow;
    });
    const bool removed = kept != objects.end();
    objects.erase(kept, objects.end());
    return removed;
}

} // namespace

bool isObjectKey(const KeyEvent& event) {
    return !event.ctrl && (event.key == Key::insert || event.key == Key::deleteKey || event.key == Key::tab);
}

// Every object key counts as handled and repaints, even when nothing changed. Only a placement or
// a deletion that happened records a history step; cycling the type does not.
EditorResult handleObjectKey(Editor& editor, const KeyEvent& event) {
    EditorResult result;
    result.handled = true;
    result.repaint = true;
    bool changed = false;
    if (event.key == Key::insert) {
        changed = placeObject(editor);
    } else if (event.key == Key::deleteKey) {
        changed = deleteObjects(editor);
    } else {
        const auto types = static_cast<int32_t>(editor.level.objects.types.size());
        if (types > 0) {
            // Shift adds types - 1, which modulo types steps back by one. The double modulo keeps
            // the result in [0, types) even for a negative stored type. With 3 types, 0 with Shift
            // gives 2, and 2 without Shift gives 3 % 3 = 0.
            const int32_t type = editor.objectTool.type + (event.shift ? types - 1 : 1);
            editor.objectTool.type = (type % types + types) % types;
        }
    }
    if (changed) {
        recordHistoryStep(editor, editor.state.brush);
    }
    return result;
}

int32_t objectAtCell(const Level& level, int32_t column, int32_t row) {
    // Searching from the end returns the last-placed object on the cell, the one drawn on top
    // since markers are drawn in list order.
    for (auto i = static_cast<int32_t>(level.objects.objects.size()) - 1; i >= 0; --i) {
        const MapObject& object = level.objects.objects[static_cast<size_t>(i)];
        if (object.column == column && object.row == row) {
            return i;
        }
    }
    return -1;
}

bool grabObject(Editor& editor, int32_t column, int32_t row) {
    editor.objectTool.grabbed = objectAtCell(editor.level, column, row);
    // A fresh grab starts unmoved, so a press and release on the same cell records nothing.
    editor.objectTool.moved = false;
    return editor.objectTool.grabbed >= 0;
}

bool dragObject(Editor& editor, int32_t column, int32_t row) {
    ObjectTool& tool = editor.objectTool;
    // A grabbed index no longer in the list, or a target cell outside the map, moves nothing.
    if (tool.grabbed < 0 || tool.grabbed >= static_cast<int32_t>(editor.level.objects.objects.size()) ||
        !insideMap(editor.level.description, column, row)) {
        return false;
    }
    MapObject& object = editor.level.objects.objects[static_cast<size_t>(tool.grabbed)];
    // Mouse moves within the same cell change nothing and mark nothing.
    if (object.column == column && object.row == row) {
        return false;
    }
    // Each move to a new cell marks the map changed and brings the cursor along. The history step
    // waits for dropObject, so a whole drag undoes as one step.
    object.column = column;
    object.row = row;
    tool.moved = true;
    markMapChanged(editor);
    editor.state.cursorColumn = column;
    editor.state.cursorRow = row;
    closingStep(editor, editor.state.brush, true, false);
    return true;
}

void dropObject(Editor& editor) {
    // Both fields are cleared in every case, so a release without a grab is harmless.
    if (editor.objectTool.grabbed >= 0 && editor.objectTool.moved) {
        recordHistoryStep(editor, editor.state.brush);
    }
    editor.objectTool.grabbed = -1;
    editor.objectTool.moved = false;
}

void drawObjectMarkers(const Editor& editor, Bitmap& canvas) {
    const TileDescription& d = editor.level.description;
    const EditorState& state = editor.state;
    for (const MapObject& object : editor.level.objects.objects) {
        // Only objects inside the view are drawn. Their screen column is offset by firstMapColumn.
        const int32_t j = object.column - state.viewLeft;
        const int32_t t = object.row - state.viewTop;
        if (j >= 0 && j < d.viewColumns && t >= 0 && t < d.viewRows) {
            drawMarker(editor, canvas, firstMapColumn + j, t, object.type);
        }
    }
}

std::string objectTitle(const Editor& editor) {
    const std::vector<std::string>& types = editor.level.objects.types;
    if (types.empty()) {
        return "";
    }
    // The clamp lets a tool type outside the declared range still name a type.
    const auto type = static_cast<size_t>(
        std::clamp<int32_t>(editor.objectTool.type, 0, static_cast<int32_t>(types.size()) - 1));
    return " - object " + types[type];
}
