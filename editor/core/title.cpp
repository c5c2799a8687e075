// The window's title: where the user is and whether the map is saved.
#include "core/title.h"
#include "core/object_commands.h"

#include <string>

std::string windowTitle(const Editor& editor) {
    const EditorState& state = editor.state;
    const TileDescription& d = editor.level.description;
    // The cursor is kept within the map by every command; a map of no cells has no value to show.
    const bool inside = insideMap(d, state.cursorColumn, state.cursorRow);
    const int32_t value = inside ? mapCell(editor, state.cursorColumn, state.cursorRow) : 0;
    return editor.level.mapPath + (state.modified ? " *" : "") + " - (" + std::to_string(state.cursorColumn) +
           "," + std::to_string(state.cursorRow) + ") = " + std::to_string(value) + " - brush " +
           std::to_string(state.brush) + objectTitle(editor);
}
