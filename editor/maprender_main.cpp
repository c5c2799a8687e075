// maprender: a picture of a whole map, drawn through the layout's projection as mapedit's map area draws
// it, written as a PNG file without any window.
#include "core/editor.h"
#include "png_file.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "maprender";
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
    for (const std::string& warning : editor.warnings) {
        std::fprintf(stderr, "%s\n", warning.c_str());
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
