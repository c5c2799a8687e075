// maprender: a picture of a whole map, drawn through the layout's projection as mapedit's map area draws
// it, written as a PNG file without any window.
#include "core/editor.h"
#include "png_file.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* helpText =
    "usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|-> picture.png\n"
    "\n"
    "Draws a whole tile map into a PNG picture, each cell as mapedit's map area draws it, without a\n"
    "window. The sheet, the description and the map load as in mapedit: a \"-\" for the sheet or the map\n"
    "takes the description's path with its extension replaced by .dib or .map (a sheet without a .dib:\n"
    ".bmp, then .png).\n"
    "\n"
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
    if (argc != 5 || std::string(argv[2]).find('.') == std::string::npos) {
        std::printf("usage: %s <tilemap.dib|-> tilemap.til <tilemap.map|-> picture.png\n", name);
        return 1;
    }
    // The sheet, the description and the map load as mapedit loads them, "-" derivation and checks alike.
    static Editor editor;
    const char* const editorArguments[] = {name, argv[1], argv[2], argv[3]};
    std::string error;
    if (!startEditor(editor, 4, editorArguments, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    Bitmap picture;
    if (!renderMapPicture(editor, picture, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    if (!writePngFile(picture, argv[4])) {
        std::printf("error: cannot write %s!\n", argv[4]);
        return 1;
    }
    return 0;
}
