// mapedit-headless: the tile map editor without a display, for batch use. The key presses and mouse
// actions come from standard input, one a line; MAPEDIT_CANVAS names a PNG file that receives the last
// painted window, MAPEDIT_TITLES a text file that receives every title the window showed, one a line. The
// only code of the program that prints.
#include "command_line.h"
#include "graphics/png_file.h"
#include "output_files.h"
#include "platform/headless/headless.h"
#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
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
    "  Copy FROM TO                                                 another program's copy of a file\n"
    "  # ...                                                        a comment\n"
    "MAPEDIT_CANVAS=picture.png writes the last painted window as a PNG file; MAPEDIT_TITLES=titles.txt\n"
    "writes every title the window showed, one a line; neither may be a file the editor reads or writes.\n"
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

// The files the environment asks for, or empty when a name is not set or empty.
std::string environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Refuses a canvas or titles file that is one of the level's files or the other one: the line to print,
// or empty.
std::string outputClashLine(const Level& level, const std::string& canvasPath,
                            const std::string& titlesPath) {
    std::vector<std::string> outputs;
    std::vector<const char*> outputNames;
    for (const auto& [path, name] :
         {std::pair{canvasPath, "MAPEDIT_CANVAS"}, {titlesPath, "MAPEDIT_TITLES"}}) {
        if (!path.empty()) {
            outputs.push_back(path);
            outputNames.push_back(name);
        }
    }
    const char* const inputNames[] = {"tile sheet", "tile description", "map", "flags file", "objects file"};
    const OutputClash clash = findOutputClash(
        outputs, {level.sheetPath, level.descriptionPath, level.mapPath, level.flagsPath, level.objectsPath});
    if (clash.output < 0) {
        return "";
    }
    const std::string& path = outputs[static_cast<size_t>(clash.output)];
    const std::string what = clash.input >= 0
                                 ? inputNames[clash.input]
                                 : "file of " + std::string(outputNames[static_cast<size_t>(clash.other)]);
    return "error: " + path + " is the " + what + ": not written over!";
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
    const std::string canvasPath = environmentPath("MAPEDIT_CANVAS");
    const std::string titlesPath = environmentPath("MAPEDIT_TITLES");
    if (const std::string clash = outputClashLine(editor->level, canvasPath, titlesPath); !clash.empty()) {
        printLine(clash);
        return 1;
    }
    const EditorWindow window = createSessionWindow(*editor);
    if (window != nullptr) {
        for (const ScriptLine& parsed : script) {
            headlessQueueScriptLine(*window, parsed);
        }
    }
    const int status = runStartedEditor(*editor, window.get(), printLine);
    if (!canvasPath.empty() && window != nullptr) {
        if (!writePngFile(headlessCanvas(window.get()), canvasPath)) {
            std::printf("error: cannot write %s!\n", canvasPath.c_str());
            return 1;
        }
    }
    if (!titlesPath.empty() && window != nullptr) {
        if (!writeTitles(headlessTitles(window.get()), titlesPath.c_str())) {
            std::printf("error: cannot write %s!\n", titlesPath.c_str());
            return 1;
        }
    }
    // A script's copy that failed leaves the run's own test of the files unsound.
    if (window != nullptr && !headlessFailedCopies(window.get()).empty()) {
        for (const std::string& line : headlessFailedCopies(window.get())) {
            printLine(line);
        }
        return 1;
    }
    return status;
}
