// The window's title: where the user is and whether the map is saved.
#include "core/title.h"
#include "core/object_commands.h"

#include <string>

namespace {

// With named flags: the brush's flags, and which the overlay shows.
std::string flagsTitle(const Editor& editor) {
    const MetatileFlags& flags = editor.level.flags;
    if (flags.names.empty()) {
        return "";
    }
    std::string text =
        " [" + flagNamesOf(flags, flags.bits[editor.state.brush & (flaggedMetatileLimit - 1)]) + "]";
    const auto names = static_cast<int32_t>(flags.names.size());
    const int32_t overlay = editor.state.flagOverlay;
    if (overlay >= 1 && overlay <= names) {
        text += " - showing " + flags.names[static_cast<size_t>(overlay - 1)];
    } else if (overlay == names + 1) {
        text += " - showing all flags";
    }
    return text;
}

} // namespace

std::string windowTitle(const Editor& editor) {
    const EditorState& state = editor.state;
    const TileDescription& d = editor.level.description;
    // The cursor is kept within the map by every command; a map of no cells has no value to show.
    const bool inside = insideMap(d, state.cursorColumn, state.cursorRow);
    const int32_t value = inside ? mapCell(editor, state.cursorColumn, state.cursorRow) : 0;
    // A save that found the map changed on disk put the edits beside it: the title keeps saying where.
    const std::string recovered =
        editor.level.recoveredTo.empty() ? "" : " - changed on disk, edits in " + editor.level.recoveredTo;
    return editor.level.mapPath + (state.modified ? " *" : "") + recovered + " - (" +
           std::to_string(state.cursorColumn) + "," + std::to_string(state.cursorRow) +
           ") = " + std::to_string(value) + " - brush " + std::to_string(state.brush) + flagsTitle(editor) +
           objectTitle(editor);
}
