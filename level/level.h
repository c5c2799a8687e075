// The level: its tile description, metatile table, cells and the bytes its map file holds past them, the
// tile sheet as drawn, the paths it was read from and the sheet file's stamp. Every program that reads a
// map holds one; the editor holds one beside its interactive state.
#pragma once

#include "graphics/graphics.h"
#include "level/layout.h"
#include "level/metatile_flags.h"
#include "level/objects.h"
#include "level/tile_description.h"

#include <cstdint>
#include <string>
#include <vector>

// Map files may hold more than one map: bytes past the map are kept and written back after it, up to this
// many; a longer file is refused when the map is read.
constexpr int64_t mapTailLimit = int64_t{16} << 20;

// What a file of the level held when the level last read or wrote it, to tell at the next save whether
// another program has replaced it since: absent, or an ordinary file's size and a hash of its bytes. A
// device or a pipe is never read for it; only an ordinary file found different counts as changed. A level
// built in memory has taken no stamps, and its saves compare nothing.
struct FileStamp {
    bool taken = false; // the file was looked at
    bool exists = false;
    bool ordinary = false;
    int64_t size = -1;
    uint64_t hash = 0;
    bool operator==(const FileStamp&) const = default;
};

// The sheet file as it was last read: when it was written and its size; absent when it could not be
// found. A different stamp means the file has changed since.
struct SheetStamp {
    bool exists = false;
    int64_t modified = 0; // the file system's own clock
    int64_t size = -1;
    bool operator==(const SheetStamp&) const = default;
};

// One level, read from its three files; a program or a test starts from a fresh one of its own.
struct Level {
    TileDescription description{};
    uint8_t pieceTable[pieceTableSize]{}; // metatile m is the run of columns x rows pieces at m x that
    int32_t brushMask = 0;                // keeps a metatile number within the metatiles the table defines
    uint8_t mapCells[mapCellCapacity]{};  // row-major, row stride mapWidth
    std::vector<uint8_t> mapTail;         // the map file's bytes past the map, read with the map
    Bitmap sheet;                         // the tile sheet, scaled as the description lays it out
    SheetStamp sheetStamp;                // the sheet file as it was when last read
    std::string sheetPath;                // derived where the argument was "-"
    std::string descriptionPath;
    std::string mapPath;       // derived where the argument was "-"
    MetatileFlags flags;       // the metatiles' flags; no names and no bits when there is no flags file
    MetatileFlags flagsInFile; // the flags as the flags file holds them, to write it only when they differ
    std::string flagsPath;     // beside the description (flagsPathOf)
    TileDescriptionLines descriptionLines{};
    std::vector<std::string> warnings; // lines reading the level leaves for the program to show
    LevelObjects objects;              // the map's objects, from the file beside it (objectsPath)
    LevelObjects savedObjects;         // as that file holds them: the file is written only when they differ
    std::string objectsPath;
    // The map, flags and objects files as the level last read or wrote them.
    FileStamp mapStamp;
    FileStamp flagsStamp;
    FileStamp objectsStamp;
    std::string recoveredTo; // where a save put the edits because the map on disk had changed, or empty
};

// The byte of map cell (column, row), which must lie in the map (insideMap).
inline uint8_t& mapCell(Level& level, int32_t column, int32_t row) {
    return level.mapCells[mapCellIndex(level.description, column, row)];
}
inline uint8_t mapCell(const Level& level, int32_t column, int32_t row) {
    return level.mapCells[mapCellIndex(level.description, column, row)];
}
