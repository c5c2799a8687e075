// mapedit: the tile map editor, on the window backend it is linked with.
#include "core/editor.h"

int main(int argc, char** argv) {
    return runMapEditor(argc, argv);
}
