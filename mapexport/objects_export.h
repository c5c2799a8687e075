// mapexport's objects: the map's objects as records of seven bytes (x, y, type, four numbers) sorted by
// room, row and column, positions relative to the room with -r, each room's first record and count in a
// table; their constants and arrays in every syntax, and the bytes of the -f bin objects file.
#pragma once

#include "level/level.h"
#include "source_text.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t objectRecordBytes = 3 + objectNumberCount;
constexpr int32_t roomObjectsBytes = 4; // first record and count, each a little-endian word

struct ObjectTable {
    std::string name; // the map's name; the arrays are NAME_OBJECTS and NAME_ROOM_OBJECTS
    int32_t count = 0;
    std::vector<uint8_t> records;
    bool rooms = false;
    std::vector<uint8_t> roomTable; // one entry a room, in the map's room order
};

// Whether the level has objects to export: an objects file was read (types or objects).
bool hasObjects(const Level& level);

// Sort and pack the objects (rooms roomColumns x roomRows across the map when rooms). False when a
// position does not fit a byte, or two types give one constant; error is the line to print.
bool buildObjectTable(const Level& level, const std::string& name, bool rooms, int32_t roomColumns,
                      int32_t roomRows, ObjectTable& table, std::string& error);

// The constants: the count, the record's size, each type's number (NAME_TYPE_ENEMY), and with rooms the
// room table's entry size.
void objectConstants(std::string& text, SourceSyntax syntax, const Level& level, const ObjectTable& table);

// The constants and the arrays, for a C or assembler target.
void objectSource(std::string& text, SourceSyntax syntax, const Level& level, const ObjectTable& table);

// The C declarations of the arrays, for a header.
void objectDeclarations(std::string& text, const ObjectTable& table);

// The -f bin objects file: the records, then the room table; its path beside the target.
std::string objectBinary(const ObjectTable& table);
std::string objectBinaryPath(const std::string& targetPath);
