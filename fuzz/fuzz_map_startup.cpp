// Fuzz target: mapedit's start-up with a fuzzed description and map, then key commands and paints.
// Input: 2 bytes (little-endian) description length, the description, 2 bytes map length, the map, then
// one byte per key press (low 4 bits the key, bit 4 Ctrl, bit 5 Shift).
#include "core/keyboard.h"
#include "core/map_view.h"
#include "editor_files.h"
#include "fuzz_support.h"
#include "level/files.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

ScratchFile sheetFile("sheet.bmp");
ScratchFile descriptionFile("map.til");
ScratchFile mapFile("map.map");

constexpr int sheetWidth = 64;
constexpr int sheetHeight = 32;

// A 64 x 32 sheet of 8-bit pixels, each 8 x 8 piece of its own colour.
void writeSheet() {
    const std::vector<uint8_t> file = pieceSheetBmp(sheetWidth, sheetHeight);
    writeScratch(sheetFile.path, file.data(), file.size());
}

constexpr Key keys[16] = {Key::enter,     Key::space,     Key::pageUp,    Key::pageDown,
                          Key::end,       Key::home,      Key::left,      Key::up,
                          Key::right,     Key::down,      letterKey('C'), letterKey('H'),
                          letterKey('V'), letterKey('X'), Key::escape,    letterKey('C')};

// The invariants every key command leaves behind.
void checkState(const Editor& editor) {
    const TileDescription& d = editor.level.description;
    const EditorState& s = editor.state;
    const bool inside = s.cursorColumn >= 0 && s.cursorColumn < d.mapWidth && s.cursorRow >= 0 &&
                        s.cursorRow < d.mapHeight && s.anchorColumn >= 0 && s.anchorColumn < d.mapWidth &&
                        s.anchorRow >= 0 && s.anchorRow < d.mapHeight;
    const bool visible = s.viewLeft <= s.cursorColumn && s.cursorColumn < s.viewLeft + d.viewColumns &&
                         s.viewTop <= s.cursorRow && s.cursorRow < s.viewTop + d.viewRows &&
                         s.viewLeft >= 0 && s.viewTop >= 0 && s.viewLeft <= d.mapWidth - d.viewColumns &&
                         s.viewTop <= d.mapHeight - d.viewRows;
    const bool brush = s.brush >= 0 && s.brush <= editor.level.brushMask;
    const bool clipboard = int64_t{s.clipboardWidth} * s.clipboardHeight <= int64_t{d.mapWidth} * d.mapHeight;
    if (!inside || !visible || !brush || !clipboard) {
        std::abort();
    }
}

// True for a picture start-up would allocate and fill although it is larger than largePicture pixels.
// Those take long without finding more: the code is the same as for small ones, and the refusals beyond
// the limits come before any allocation, so they are still reached.
bool allocatedAndLarge(int32_t width, int32_t height) {
    constexpr int64_t largePicture = int64_t{1} << 15;
    const int64_t pixels = int64_t{width} * height;
    return width >= 1 && height >= 1 && pixels > largePicture && width <= pictureSideLimit &&
           height <= pictureSideLimit && pixels <= picturePixelLimit;
}

// Whether start-up would scale the sheet to a large picture (the window's canvas is made here, only for
// small windows); the description is read into the editor, which is emptied again.
bool allocatesLargePictures(Editor& editor) {
    std::string error;
    const bool loaded = loadTileDescription(editor.level, descriptionFile.path, error);
    const TileDescription d = editor.level.description;
    editor = Editor{};
    if (!loaded) {
        return false;
    }
    return allocatedAndLarge(scaleX(d, sheetWidth), scaleY(d, sheetHeight));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool sheetWritten = false;
    if (!sheetWritten) {
        writeSheet();
        sheetWritten = true;
    }
    const auto description = takePart(data, size);
    const auto map = takePart(data, size);
    writeScratch(descriptionFile.path, description.first, description.second);
    writeScratch(mapFile.path, map.first, map.second);

    // One editor for the whole run, emptied after each input: what an input allocates is freed within
    // it, so the fuzzer never takes a difference in allocations for a leak and runs the input again.
    static const auto owned = std::make_unique<Editor>();
    Editor& editor = *owned;
    struct Emptied {
        Editor& editor;
        ~Emptied() { editor = Editor{}; }
    } emptied{editor};
    std::string error;
    if (allocatesLargePictures(editor)) {
        return 0;
    }
    const EditorPaths paths{sheetFile.path.c_str(), descriptionFile.path.c_str(), mapFile.path.c_str()};
    Bitmap loadedSheet;
    if (!startEditor(editor, paths, loadedSheet, error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    // A huge window takes long to paint without finding more: its start-up is fuzzed, not its keys. The
    // window is painted after start-up and after the last key: painting reads the state the keys leave,
    // and checkState holds that state within its bounds after every key.
    const bool paint = int64_t{editor.clientWidth} * editor.clientHeight <= (int64_t{1} << 16);
    static Bitmap canvas; // its pixels keep their room from input to input
    if (paint) {
        canvas.width = editor.clientWidth;
        canvas.height = editor.clientHeight;
        canvas.pixels.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height), 0u);
        paintMapView(editor, canvas);
    }
    checkState(editor);
    for (size_t i = 0; i < size && i < 64 && paint; ++i) {
        const uint8_t key = data[i];
        handleKeyDown(editor, KeyEvent{keys[key & 15], (key & 0x10) != 0, (key & 0x20) != 0});
        checkState(editor);
    }
    if (paint && size > 0) {
        paintMapView(editor, canvas);
    }
    if (!saveMapAtExit(editor, error)) {
        std::abort(); // the scratch map can always be written
    }
    return 0;
}
