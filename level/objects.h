// Objects on a map: each one a cell, a type named by the user and up to four small numbers, kept in a text
// file beside the map (one object a line); their record, the file's name, and its reading and writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Numbers an object carries, types a map may declare, and objects a map may hold.
constexpr int32_t objectNumberCount = 4;
constexpr int32_t objectTypeLimit = 256;
constexpr int32_t objectLimit = 4096;

struct MapObject {
    int32_t column = 0;
    int32_t row = 0;
    int32_t type = 0; // its place in the declared types
    uint8_t numbers[objectNumberCount]{};
    bool operator==(const MapObject&) const = default;
};

// A map's objects and their types, in the order the file gives them (objects are kept in the order they
// were placed; the export sorts them).
struct LevelObjects {
    std::vector<std::string> types;
    std::vector<MapObject> objects;
    bool operator==(const LevelObjects&) const = default;
};

// The objects file of a map: the map's path with its extension (or, without one, its end) replaced by
// ".objects".
std::string objectsPathFor(const std::string& mapPath);

// Whether a type name may be declared: a letter or '_' first, then letters, digits and '_'.
bool isObjectTypeName(const std::string& name);

// Read an objects file's text for a map of this size. False on the first fault: error is the line to
// print, naming the file, the line and the problem (a type not declared, an object outside the map, ...).
bool parseObjects(const std::string& text, const std::string& path, int32_t mapWidth, int32_t mapHeight,
                  LevelObjects& objects, std::string& error);

// The comment line that opens the file as it is written.
inline constexpr char objectsFileHeader[] =
    "# objects: \"type NAME\" lines, then TYPE COLUMN ROW and up to four numbers 0-255\n";

// The file's text for these objects: the types, then one object a line, numbers past the last non-zero one
// left out.
std::string objectsText(const LevelObjects& objects);

// Read the objects file at path; a missing file leaves objects empty and is no fault (exists then false).
bool readObjectsFile(const std::string& path, int32_t mapWidth, int32_t mapHeight, LevelObjects& objects,
                     bool& exists, std::string& error);

struct Level;

// Read the objects file beside the level's map (objectsPath, derived from mapPath) into objects and
// savedObjects. A missing file means no objects.
bool readLevelObjects(Level& level, std::string& error);

// The text to write to the objects file, or nothing to write: empty when the objects are as the file holds
// them (write false), so an unedited file never changes a byte.
bool objectsToWrite(const Level& level, std::string& text);
