// maprender: a picture of a whole map, drawn through the layout's projection as mapedit's map area draws
// it, written as a PNG file without any window.
#include "core/editor.h"
#include "png_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The scale of -s: decimal digits only, 1 to the largest picture side; false for anything else.
bool readScale(const char* text, int32_t& scale) {
    int64_t value = 0;
    if (*text == '\0') {
        return false;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        value = value * 10 + (*p - '0');
        if (value > pictureSideLimit) {
            return false;
        }
    }
    scale = static_cast<int32_t>(value);
    return value >= 1;
}

constexpr const char* helpText =
    "usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|-> picture.png\n"
    "\n"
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
    "  --version  show the version\n";

} // namespace

int main(int argc, char** argv) {
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "maprender";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf(helpText, name);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("maprender %s\n", CPCTILES_VERSION);
        return 0;
    }
    // Options may stand anywhere among the four paths and match whole arguments; "-" is a path.
    MapPictureSettings settings;
    std::vector<const char*> paths;
    bool wrong = false;
    for (int i = 1; i < argc && !wrong; ++i) {
        const std::string argument = argv[i];
        if (argument == "-g") {
            settings.grid = true;
        } else if (argument == "-s") {
            if (i + 1 == argc) {
                wrong = true;
            } else if (!readScale(argv[++i], settings.scale)) {
                std::printf("error: invalid scale %s (-s takes a whole number from 1 to %d)!\n", argv[i],
                            static_cast<int>(pictureSideLimit));
                return 1;
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            wrong = true;
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (wrong || paths.size() != 4 || std::string(paths[1]).find('.') == std::string::npos) {
        std::printf("usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|-> picture.png\n", name);
        return 1;
    }
    const std::string picturePath = paths[3];
    // The sheet, the description and the map load as mapedit loads them, "-" derivation and checks alike.
    static Editor editor;
    const char* const editorArguments[] = {name, paths[0], paths[1], paths[2]};
    std::string error;
    if (!startEditor(editor, 4, editorArguments, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    // The picture never replaces what was read, nor a file that is not a picture of ours (swapped paths).
    const struct {
        const std::string& path;
        const char* what;
    } inputs[] = {{editor.sheetPath, "tile sheet"},
                  {editor.descriptionPath, "tile description"},
                  {editor.mapPath, "map"}};
    for (const auto& input : inputs) {
        std::error_code code;
        if (std::filesystem::equivalent(picturePath, input.path, code)) {
            std::printf("error: %s is the %s: not written over!\n", picturePath.c_str(), input.what);
            return 1;
        }
    }
    if (!mayWritePngOver(picturePath, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    for (const std::string& warning : editor.warnings) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    // A scale of its own needs the sheet as it is in the file, before the description's scaling.
    Bitmap loadedSheet;
    if (settings.scale > 0 && !loadPicture(editor.sheetPath, loadedSheet, error)) {
        std::printf("error: cannot open %s!\n", editor.sheetPath.c_str());
        return 1;
    }
    Bitmap picture;
    if (!renderMapPicture(editor, settings, loadedSheet, picture, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    if (!writePngFile(picture, picturePath)) {
        std::printf("error: cannot write %s!\n", picturePath.c_str());
        return 1;
    }
    return 0;
}
