// mapexport's objects: records sorted by room, row and column, the rooms' first record and count, and
// their text in every syntax (through common/source_text.h) and bytes for -f bin.
#include "objects_export.h"

#include <algorithm>
#include <filesystem>

bool hasObjects(const Level& level) {
    return !level.objects.types.empty() || !level.objects.objects.empty();
}

namespace {

// Only ASCII a to z change and every other byte is kept, so the duplicate check and the emitted
// NAME_TYPE_ constants always agree on which names collide.
std::string upperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Writes the low byte and then the next byte, keeping only the low 16 bits; for example, 300 gives
// 0x2C then 0x01.
void pushWord(std::vector<uint8_t>& bytes, int32_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

} // namespace

bool buildObjectTable(const Level& level, const std::string& name, bool rooms, int32_t roomColumns,
                      int32_t roomRows, ObjectTable& table, std::string& error) {
    table = ObjectTable{};
    table.name = name;
    table.rooms = rooms;
    const std::vector<std::string>& types = level.objects.types;
    // Compares each type with every earlier one, so "enemy" and "Enemy" are refused because both
    // would give NAME_TYPE_ENEMY; the message names the earlier type first.
    for (size_t i = 0; i < types.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (upperCase(types[i]) == upperCase(types[j])) {
                error = "error: " + level.objectsPath + ": types " + types[j] + " and " + types[i] +
                        " give one constant " + name + "_TYPE_" + upperCase(types[i]) + "!";
                return false;
            }
        }
    }
    // Without rooms the whole map is one room, so records keep absolute positions and roomOf gives
    // 0 for every object.
    const int32_t columns = rooms ? roomColumns : level.description.mapWidth;
    const int32_t rows = rooms ? roomRows : level.description.mapHeight;
    // Integer division drops a partial room at the right or bottom edge, and both max calls keep a
    // zero room size or a narrow map from giving zero or dividing by zero; for example, a 64-wide
    // map with 20-column rooms has 3 rooms across.
    const int32_t roomsAcross = std::max(1, level.description.mapWidth / std::max(1, columns));
    const int32_t roomsDown = std::max(1, level.description.mapHeight / std::max(1, rows));
    // Numbers rooms row by row; with 20 by 16 rooms and 3 across, an object at column 45, row 20
    // is in room 1*3 + 45/20 = 5.
    const auto roomOf = [&](const MapObject& object) {
        return rooms ? object.row / rows * roomsAcross + object.column / columns : 0;
    };
    std::vector<MapObject> sorted = level.objects.objects;
    // Sorts by room, then row, then column; the stable sort keeps file order for objects on the
    // same cell.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const MapObject& a, const MapObject& b) {
        const int32_t roomA = roomOf(a);
        const int32_t roomB = roomOf(b);
        return roomA != roomB ? roomA < roomB : a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const MapObject& object : sorted) {
        // Makes the position relative to its room: column 45 in 20-column rooms becomes 5.
        const int32_t x = rooms ? object.column % columns : object.column;
        const int32_t y = rooms ? object.row % rows : object.row;
        // Only values above 255 are refused here; without rooms this holds any map wider or taller
        // than 256 cells, which is why the message points to -r.
        if (x > 255 || y > 255) {
            error = "error: " + level.objectsPath + ": object " + types[static_cast<size_t>(object.type)] +
                    " at (" + std::to_string(object.column) + "," + std::to_string(object.row) +
                    ") does not fit a record's byte; rooms (-r) make positions relative!";
            return false;
        }
        // Each record is x, y, type and then the objectNumberCount numbers, which is the
        // objectRecordBytes layout the constants describe.
        table.records.push_back(static_cast<uint8_t>(x));
        table.records.push_back(static_cast<uint8_t>(y));
        table.records.push_back(static_cast<uint8_t>(object.type));
        table.records.insert(table.records.end(), object.numbers, object.numbers + objectNumberCount);
    }
    table.count = static_cast<int32_t>(sorted.size());
    if (rooms) {
        // Each room's records are contiguous because of the sort, so a single pass of next gives
        // every room its first record and its count; a room with no objects gets the current index
        // and a count of 0.
        size_t next = 0;
        for (int32_t room = 0; room < roomsAcross * roomsDown; ++room) {
            const size_t first = next;
            while (next < sorted.size() && roomOf(sorted[next]) == room) {
                ++next;
            }
            pushWord(table.roomTable, static_cast<int32_t>(first));
            pushWord(table.roomTable, static_cast<int32_t>(next - first));
        }
    }
    return true;
}

void objectConstants(std::string& text, SourceSyntax syntax, const Level& level, const ObjectTable& table) {
    const std::string& n = table.name;
    constantLine(text, syntax, n + "_OBJECT_COUNT", table.count, "objects on the map");
    constantLine(text, syntax, n + "_OBJECT_BYTES", objectRecordBytes,
                 "bytes a record: x, y, type, then four numbers");
    for (size_t i = 0; i < level.objects.types.size(); ++i) {
        constantLine(text, syntax, n + "_TYPE_" + upperCase(level.objects.types[i]), static_cast<int64_t>(i),
                     "object type " + level.objects.types[i]);
    }
    if (table.rooms) {
        constantLine(text, syntax, n + "_ROOM_OBJECTS_BYTES", roomObjectsBytes,
                     "bytes a room's entry: its first record and its count, each a little-endian word");
    }
}

void objectSource(std::string& text, SourceSyntax syntax, const Level& level, const ObjectTable& table) {
    const std::string& n = table.name;
    text += '\n';
    objectConstants(text, syntax, level, table);
    // With no objects the records array is left out, and objectDeclarations checks the same
    // condition so the header and source stay in step.
    if (table.count > 0) {
        arrayStartLine(text, syntax, n + "_OBJECTS", "const unsigned char",
                       "[" + n + "_OBJECT_COUNT][" + n + "_OBJECT_BYTES]");
        for (int32_t i = 0; i < table.count; ++i) {
            const uint8_t* record = table.records.data() + static_cast<size_t>(i) * objectRecordBytes;
            // C gets one braced row per record to match the two-dimensional declaration; other
            // syntaxes get plain byte lines.
            if (syntax == SourceSyntax::c) {
                blockStartLine(text, syntax);
                byteLines(text, syntax, record, objectRecordBytes, "        ");
                blockEndLine(text, syntax);
            } else {
                byteLines(text, syntax, record, objectRecordBytes, "");
            }
        }
        arrayEndLine(text, syntax);
    }
    if (table.rooms) {
        arrayStartLine(text, syntax, n + "_ROOM_OBJECTS", "const unsigned char",
                       "[" + n + "_ROOMS_ACROSS * " + n + "_ROOMS_DOWN][" + n + "_ROOM_OBJECTS_BYTES]");
        // Steps one room entry at a time, first record word then count word, in room order.
        for (size_t at = 0; at < table.roomTable.size(); at += roomObjectsBytes) {
            if (syntax == SourceSyntax::c) {
                blockStartLine(text, syntax);
                byteLines(text, syntax, table.roomTable.data() + at, roomObjectsBytes, "        ");
                blockEndLine(text, syntax);
            } else {
                byteLines(text, syntax, table.roomTable.data() + at, roomObjectsBytes, "");
            }
        }
        arrayEndLine(text, syntax);
    }
}

void objectDeclarations(std::string& text, const ObjectTable& table) {
    const std::string& n = table.name;
    if (table.count > 0) {
        externLine(text, n + "_OBJECTS[" + n + "_OBJECT_COUNT][" + n + "_OBJECT_BYTES]");
    }
    if (table.rooms) {
        externLine(text, n + "_ROOM_OBJECTS[" + n + "_ROOMS_ACROSS * " + n + "_ROOMS_DOWN][" + n +
                             "_ROOM_OBJECTS_BYTES]");
    }
}

// The records come first, then the room table, with no header, so a reader needs NAME_OBJECT_COUNT
// to find where the room table starts.
std::string objectBinary(const ObjectTable& table) {
    std::string bytes(table.records.begin(), table.records.end());
    bytes.append(table.roomTable.begin(), table.roomTable.end());
    return bytes;
}

// Places the file beside the target, for example "out/level.s" gives "out/level-objects.bin".
std::string objectBinaryPath(const std::string& targetPath) {
    const std::filesystem::path target(targetPath);
    return (target.parent_path() / (target.stem().string() + "-objects.bin")).string();
}
