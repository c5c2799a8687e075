// Tiled maps (.tmx, and .tmj, their JSON form): reading the one tile layer of one as map cells (a small
// XML or JSON scan, CSV and base64 data, zlib and gzip compression; the reasons a map cannot be taken),
// the metatile flags from its tiles' properties and the objects from its object layers, and writing a
// level as one.
#pragma once

#include "graphics/graphics.h"
#include "level/level.h"
#include "level/metatile_flags.h"
#include "level/objects.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The tile layer read: its size and one metatile number a cell (gid minus the first tileset's firstgid,
// an empty tile 0), row-major.
struct TmxLayer {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> cells;
};

// The tileset's property naming the flags in bit order, and the object layer's naming the object types in
// their order: the names a tile or an object does not use survive a round trip, and keep their numbers.
inline constexpr const char* tiledFlagsProperty = "flags";
inline constexpr const char* tiledTypesProperty = "types";

// What a Tiled map says of the metatiles' flags and the map's objects, beside its tile layer.
struct TiledExtras {
    bool hasFlags = false;   // the first tileset names flags, or one of its tiles has a bool property
    MetatileFlags flags;     // tile m's bool properties that are true: metatile m's flags
    bool hasObjects = false; // the map holds an object layer
    LevelObjects objects;    // every object layer's objects, each at the cell its position lies in
};

// TMX files larger than this are refused before they are scanned.
constexpr size_t tmxFileLimit = size_t{64} << 20;

// Read the tile layer of a TMX document: the only one, or the one named layerName when it is not empty.
// On failure error is the line to print, naming path and the reason (infinite maps, several tile layers
// or none, flipped or rotated tiles, ids above 255, broken XML or data, encodings we do not read).
// With extras, the flags and objects are read too: a property or an object we cannot take is refused,
// naming it and its value.
bool readTmxLayer(const char* text, size_t size, const std::string& path, const std::string& layerName,
                  TmxLayer& layer, std::string& error, TiledExtras* extras = nullptr);

// Whether a Tiled map's text is JSON (Tiled's .tmj format): it opens with '{'.
bool isTmjText(const char* text, size_t size);

// Read the tile layer of a Tiled JSON map (.tmj) as readTmxLayer reads a TMX one: data as an array of
// gids or a base64 string (zlib, gzip), groups' layers included, the same refusals.
bool readTmjLayer(const char* text, size_t size, const std::string& path, const std::string& layerName,
                  TmxLayer& layer, std::string& error, TiledExtras* extras = nullptr);

// The level as a Tiled map: metatile m is tile m of one tileset whose picture (pictureName, beside the
// map) holds every metatile the table defines, a cell uses or a flag marks, 16 to a row, each drawn from
// loadedSheet at scale 1; its flags are the tiles' bool properties, its objects an object layer; name
// names the tileset and the layer, comment opens the file. Refused with the reason when the
// layout is no plain grid (Tiled could not show it) or the picture cannot be drawn.
bool writeTmxMap(const Level& level, const Bitmap& loadedSheet, const std::string& name,
                 const std::string& comment, const std::string& pictureName, std::string& text,
                 Bitmap& picture, std::string& error);
