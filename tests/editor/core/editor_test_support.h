// Helpers for the editor's unit tests: temporary folders and files, small descriptions and sheets, and a
// fresh editor to drive event by event.
#pragma once

#include "core/editor_state.h"
#include "core/history.h"
#include "core/keyboard.h"
#include "core/map_view.h"
#include "core/mouse.h"
#include "core/title.h"
#include "editor_files.h"
#include "level/files.h"
#include "level/map_picture.h"
#include "platform/headless/headless.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

// Start-up without the sheet as loaded: what most tests need.
inline bool startEditor(Editor& editor, const EditorPaths& paths, std::string& error) {
    Bitmap loaded;
    return startEditor(editor, paths, loaded, error);
}

// The title the window shows now.
inline const std::string& headlessTitle(const Window* window) {
    return headlessTitles(window).back();
}

namespace editortest {

// A folder of its own for one test, removed at the end.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mapedit-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code code;
        std::filesystem::remove_all(path, code);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 28 header numbers in file order.
inline std::vector<int32_t> headerOf(const TileDescription& d) {
    static_assert(sizeof(TileDescription) == tileDescriptionFieldCount * sizeof(int32_t));
    std::vector<int32_t> fields(tileDescriptionFieldCount);
    std::memcpy(fields.data(), &d, sizeof d);
    return fields;
}

// The header as a description file writes it, one number a line with the field's name as a comment,
// followed by the table text.
inline std::string descriptionText(const TileDescription& d, const std::string& table) {
    std::string text;
    const std::vector<int32_t> fields = headerOf(d);
    for (int32_t i = 0; i < tileDescriptionFieldCount; ++i) {
        text += std::to_string(static_cast<uint32_t>(fields[i])) + ";" + tileDescriptionFieldNames[i] + "\n";
    }
    return text + table;
}

// A small plain layout: 1 x 1 metatiles of 2 x 2 pieces at zoom 1, an 8 x 6 map seen 4 x 3 at a time, a
// sheet of 4 pieces to a row.
inline TileDescription plainDescription() {
    TileDescription d{};
    d.viewColumns = 4;
    d.viewRows = 3;
    d.pixelScaleX = d.pixelScaleY = 1;
    d.zoomNumerator = d.zoomDenominator = 1;
    d.mapWidth = 8;
    d.mapHeight = 6;
    d.rightStepColumns = 1;
    d.downStepRows = 1;
    d.pieceWidth = d.pieceHeight = 2;
    d.sourceColumnStepX = 2;
    d.sourceRowStepY = 2;
    d.sourceColumns = 4;
    d.metatileColumns = d.metatileRows = 1;
    d.screenColumnStepX = 1;
    d.screenRowStepY = 1;
    return d;
}

// The colour of piece p in pieceSheet: distinct for every piece, never black or white.
inline uint32_t pieceColour(int32_t p) {
    return 0x00102030u + static_cast<uint32_t>(p) * 0x00050B11u;
}

// A sheet of pieces pieceWidth x pieceHeight, columns to a row, rows of them, each piece filled with
// its own colour.
inline Bitmap pieceSheet(int32_t pieceWidth, int32_t pieceHeight, int32_t columns, int32_t rows) {
    Bitmap sheet;
    sheet.width = pieceWidth * columns;
    sheet.height = pieceHeight * rows;
    sheet.pixels.resize(static_cast<size_t>(sheet.width * sheet.height));
    for (int32_t y = 0; y < sheet.height; ++y) {
        for (int32_t x = 0; x < sheet.width; ++x) {
            sheet.pixels[y * sheet.width + x] = pieceColour((y / pieceHeight) * columns + x / pieceWidth);
        }
    }
    return sheet;
}

// A fresh editor on a description, driven key by key; press gives what the key did.
struct EditorDriver {
    std::unique_ptr<Editor> owned = std::make_unique<Editor>();
    Editor& editor = *owned;

    explicit EditorDriver(const TileDescription& d, int32_t brushMask = 15) {
        editor.level.description = d;
        editor.level.brushMask = brushMask;
    }
    // The key as the session takes it: the core, then the file work its result asks for; a line to show
    // is kept in message.
    EditorResult press(Key key, bool ctrl = false, bool shift = false) {
        return takeKey(editor, KeyEvent{key, ctrl, shift}, message);
    }
    std::string message;
    uint8_t& cell(int32_t column, int32_t row) {
        return editor.level.mapCells[row * editor.level.description.mapWidth + column];
    }
    void placeCursor(int32_t column, int32_t row) {
        editor.state.cursorColumn = editor.state.anchorColumn = column;
        editor.state.cursorRow = editor.state.anchorRow = row;
    }
};

// A canvas as a new window's: width x height, black.
inline Bitmap blackCanvas(int32_t width, int32_t height) {
    Bitmap canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    return canvas;
}

// The lines a run printed, in order, each with its line end.
inline std::string& printedLines() {
    static std::string lines;
    return lines;
}
inline void collectLine(const std::string& line) {
    printedLines() += line + "\n";
}

// The headless window the session makes for a started editor, these keys queued in it as the user presses
// them; the test owns it and reads it after the run.
inline EditorWindow windowWithKeys(const Editor& editor, const std::vector<HeadlessKey>& keys) {
    EditorWindow window = createSessionWindow(editor);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        for (const HeadlessKey& key : keys) {
            headlessQueueKey(*window, key);
        }
    }
    return window;
}

} // namespace editortest
