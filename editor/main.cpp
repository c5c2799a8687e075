// mapedit: the tile map editor, on the window backend it is linked with. The only code of the program that
// prints.
#include "command_line.h"
#include "session.h"

#include <memory>

namespace {

constexpr ProgramText program = {
    "mapedit",
    "<tilemap.dib|-> tilemap.til <tilemap.map|->",
    "Edits a tile map (a file of one byte per cell) in a window, drawn with metatiles cut from a tile\n"
    "sheet (BMP or PNG) as the tile description (.til) lays them out. A \"-\" for the sheet or the map\n"
    "takes the description's path with its extension replaced by .dib or .map (a sheet without a .dib:\n"
    ".bmp, then .png). The map is written back when the window closes, or at once on Ctrl+S. Ctrl+R\n"
    "reloads the sheet; the window also reloads it by itself when its file changes.\n"
    "\n"
    "Keys: arrows, Home, End, Page Up, Page Down move the cursor (with Shift: stretch the selection;\n"
    "with Ctrl: step the brush); Enter picks the cell as the brush; Space fills the selection; Ctrl+C,\n"
    "Ctrl+X, Ctrl+V copy, cut and paste; H ends the selection; Ctrl+H replaces the cell's value by the\n"
    "brush everywhere, Ctrl+Shift+H swaps the two; Ctrl+F flood fills from the cursor; Ctrl+Z undoes,\n"
    "Ctrl+Y or Ctrl+Shift+Z redoes; Ctrl+S saves; Ctrl+R reloads the sheet; Alt+F4 closes the window.\n"
    "Mouse: click moves the cursor, drag selects, right click picks, the wheel steps the brush; with Ctrl\n"
    "held, click and drag paint with the brush.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n",
};

} // namespace

int main(int argc, char** argv) {
    // When answerHelpOrVersion reports that it has answered, the program ends with status 0 before
    // any path is read, so --help and --version need no other argument.
    if (answerHelpOrVersion(argc, argv, program)) {
        return 0;
    }
    EditorPaths paths;
    // An empty string means every path was read into paths; any other text is the reason, which
    // refuseCommandLine shows beside the invocation name.
    const std::string problem = readEditorPaths(argc, argv, paths);
    if (!problem.empty()) {
        // The value refuseCommandLine returns becomes the exit status.
        return refuseCommandLine(invocationName(argc, argv, program), program, problem);
    }
    // The Editor is made on the heap rather than as a local, and unique_ptr owns it until main
    // returns.
    const auto editor = std::make_unique<Editor>();
    // runMapEditor is handed printLine and printWarning to print through, and what it returns is
    // the exit status.
    return runMapEditor(*editor, paths, printLine, printWarning);
}
