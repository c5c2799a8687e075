// mapedit-headless: the tile map editor without a display, for batch use. The key presses and mouse
// actions come from standard input, one a line; MAPEDIT_CANVAS names a PNG file that receives the last
// painted window.
#include "core/editor.h"
#include "platform/headless/headless.h"
#include "png_file.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    headlessReset();
    // The script is read whole before anything else, so a bad key name stops the run before any change.
    // A wrong argument count is reported without waiting for input.
    if (argc == 4) {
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
                headlessQueueScriptLine(parsed);
            }
        }
        // A closed standard input or a folder in its place gives no keys: say so rather than run blind.
        if (std::ferror(stdin) != 0) {
            std::printf("error: cannot read keys from standard input!\n");
            return 1;
        }
    }
    const int status = runMapEditor(argc, argv);
    const char* canvasPath = std::getenv("MAPEDIT_CANVAS");
    if (canvasPath != nullptr && *canvasPath != '\0' && headlessWindow() != nullptr) {
        if (!writePngFile(headlessCanvas(headlessWindow()), canvasPath)) {
            std::printf("error: cannot write %s!\n", canvasPath);
            return 1;
        }
    }
    return status;
}
