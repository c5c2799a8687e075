// mapedit-headless: the tile map editor without a display, for batch use. The key presses and mouse
// actions come from standard input, one a line; MAPEDIT_CANVAS names a PNG file that receives the last
// painted window, MAPEDIT_TITLES a text file that receives every title the window showed, one a line. The
// only code of the program that prints.
#include "command_line.h"
#include "graphics/png_file.h"
#include "platform/headless/headless.h"
#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ProgramText program = {
    "mapedit-headless",
    "<tilemap.dib|-> tilemap.til <tilemap.map|->",
    "Runs the tile map editor without a window: the same start-up, commands and saving as mapedit, with\n"
    "the key presses and mouse actions read from standard input, one a line, until its end closes the\n"
    "window:\n"
    "  Right, Shift+Down, Ctrl+Shift+H, Enter, Space, PageUp, ...   a key with its modifiers\n"
    "  Click X Y, RightClick X Y, Drag X1 Y1 X2 Y2, Wheel N, Resize W H   the mouse and the window\n"
    "  Ctrl+Click X Y, Ctrl+Drag X1 Y1 X2 Y2                        painting with the mouse\n"
    "  # ...                                                        a comment\n"
    "MAPEDIT_CANVAS=picture.png writes the last painted window as a PNG file; MAPEDIT_TITLES=titles.txt\n"
    "writes every title the window showed, one a line.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n",
};

bool writeTitles(const std::vector<std::string>& titles, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = true;
    for (const std::string& title : titles) {
        ok = std::fprintf(file, "%s\n", title.c_str()) >= 0 && ok;
    }
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (answerHelpOrVersion(argc, argv, program)) {
        return 0;
    }
    // A wrong command line is reported without waiting for input.
    EditorPaths paths;
    const std::string problem = readEditorPaths(argc, argv, paths);
    if (!problem.empty()) {
        return refuseCommandLine(invocationName(argc, argv, program), program, problem);
    }
    // The script is read whole before anything else, so a bad key name stops the run before any change.
    std::vector<ScriptLine> script;
    {
        std::string line;
        while (std::getline(std::cin, line)) {
            ScriptLine parsed;
            const KeyLine kind = parseScriptLine(line, parsed);
            if (kind == KeyLine::unknown) {
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                std::printf("error: unknown key name %s!\n", line.c_str());
                return 1;
            }
            if (kind == KeyLine::key) {
                script.push_back(parsed);
            }
        }
        // A closed standard input or a folder in its place gives no keys: say so rather than run blind.
        if (std::ferror(stdin) != 0) {
            std::printf("error: cannot read keys from standard input!\n");
            return 1;
        }
    }
    const auto editor = std::make_unique<Editor>();
    if (!startMapEditor(*editor, paths, printLine, printWarning)) {
        return 1;
    }
    const EditorWindow window = createSessionWindow(*editor);
    if (window != nullptr) {
        for (const ScriptLine& parsed : script) {
            headlessQueueScriptLine(*window, parsed);
        }
    }
    const int status = runStartedEditor(*editor, window.get(), printLine);
    const char* canvasPath = std::getenv("MAPEDIT_CANVAS");
    if (canvasPath != nullptr && *canvasPath != '\0' && window != nullptr) {
        if (!writePngFile(headlessCanvas(window.get()), canvasPath)) {
            std::printf("error: cannot write %s!\n", canvasPath);
            return 1;
        }
    }
    const char* titlesPath = std::getenv("MAPEDIT_TITLES");
    if (titlesPath != nullptr && *titlesPath != '\0' && window != nullptr) {
        if (!writeTitles(headlessTitles(window.get()), titlesPath)) {
            std::printf("error: cannot write %s!\n", titlesPath);
            return 1;
        }
    }
    return status;
}
