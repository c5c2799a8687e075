// maprender: a picture of a whole map, drawn through the layout's projection as mapedit's map area draws
// it, written as a PNG file without any window.
#include "command_line.h"
#include "graphics/png_file.h"
#include "level/files.h"
#include "level/map_picture.h"
#include "output_files.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr ProgramText program = {
    "maprender",
    "<tilemap.dib|-> tilemap.til <tilemap.map|-> picture.png",
    "Draws a whole tile map into a PNG picture, each cell as mapedit's map area draws it, without a\n"
    "window. The sheet, the description and the map load as in mapedit: a \"-\" for the sheet or the map\n"
    "takes the description's path with its extension replaced by .dib or .map (a sheet without a .dib:\n"
    ".bmp, then .png). The picture is never written over a file that is not a PNG, nor over the sheet,\n"
    "the description or the map.\n"
    "\n"
    "  -s N       draw each pixel of the sheet as N x N picture pixels instead of the description's pixel\n"
    "             scale and zoom\n"
    "  -g         draw a one-pixel grey line between cells\n"
    "  --help     show this text\n"
    "  --version  show the version\n",
};

} // namespace

int main(int argc, char** argv) {
    if (answerHelpOrVersion(argc, argv, program)) {
        return 0;
    }
    const char* name = invocationName(argc, argv, program);
    // Options may stand anywhere among the four paths and match whole arguments; "-" is a path.
    MapPictureSettings settings;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-g") {
            settings.grid = true;
        } else if (argument == "-s") {
            if (i + 1 == argc) {
                return refuseCommandLine(name, program, "-s needs a scale");
            }
            if (!readScale(argv[++i], settings.scale)) {
                std::printf("error: invalid scale %s (-s takes a whole number from 1 to %d)!\n", argv[i],
                            static_cast<int>(pictureSideLimit));
                return 1;
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            return refuseCommandLine(name, program, "unknown option " + argument);
        } else {
            paths.push_back(argument);
        }
    }
    std::string problem = pathCountProblem(paths, {"tile sheet", "tile description", "map", "picture"});
    if (problem.empty()) {
        problem = descriptionPathProblem(paths[1]);
    }
    if (!problem.empty()) {
        return refuseCommandLine(name, program, problem);
    }
    const std::string& picturePath = paths[3];
    // The sheet, the description and the map load as mapedit loads them, "-" derivation and checks alike;
    // the sheet as its file holds it stays for a scale of its own.
    Level level;
    Bitmap loadedSheet;
    std::string error;
    if (!loadLevel(level, LevelPaths{paths[0], paths[1], paths[2]}, loadedSheet, error)) {
        printLine(error);
        return 1;
    }
    // The picture never replaces what was read, nor a file that is not a picture of ours (swapped paths).
    const char* const inputNames[] = {"tile sheet", "tile description", "map"};
    const OutputClash clash =
        findOutputClash({picturePath}, {level.sheetPath, level.descriptionPath, level.mapPath});
    if (clash.output >= 0) {
        printLine("error: " + picturePath + " is the " + inputNames[clash.input] + ": not written over!");
        return 1;
    }
    if (!mayWritePngOver(picturePath, error)) {
        printLine(error);
        return 1;
    }
    for (const std::string& warning : level.warnings) {
        printWarning(warning);
    }
    Bitmap picture;
    if (!renderMapPicture(level, settings, loadedSheet, picture, error)) {
        printLine(error);
        return 1;
    }
    OutputFile output;
    output.path = picturePath;
    error = encodePngBytes(picture, output.bytes);
    if (!error.empty()) {
        printLine("error: cannot write " + picturePath + ": " + error + "!");
        return 1;
    }
    if (const FileError fault = writeOutputs({output}); fault.failed()) {
        printLine("error: cannot write " + picturePath + ": " + fileErrorReason(fault) + "!");
        return 1;
    }
    return 0;
}
