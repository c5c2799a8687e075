// Tiled maps (.tmx, and .tmj, their JSON form): reading the one tile layer of one as map cells (a small
// XML or JSON scan, CSV and base64 data, zlib and gzip compression; the reasons a map cannot be taken),
// and writing a level as one.
#pragma once

#include "graphics/graphics.h"
#include "level/level.h"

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

// TMX files larger than this are refused before they are scanned.
constexpr size_t tmxFileLimit = size_t{64} << 20;

// Read the tile layer of a TMX document: the only one, or the one named layerName when it is not empty.
// On failure error is the line to print, naming path and the reason (infinite maps, several tile layers
// or none, flipped or rotated tiles, ids above 255, broken XML or data, encodings we do not read).
bool readTmxLayer(const char* text, size_t size, const std::string& path, const std::string& layerName,
                  TmxLayer& layer, std::string& error);

// Whether a Tiled map's text is JSON (Tiled's .tmj format): it opens with '{'.
bool isTmjText(const char* text, size_t size);

// Read the tile layer of a Tiled JSON map (.tmj) as readTmxLayer reads a TMX one: data as an array of
// gids or a base64 string (zlib, gzip), groups' layers included, the same refusals.
bool readTmjLayer(const char* text, size_t size, const std::string& path, const std::string& layerName,
                  TmxLayer& layer, std::string& error);

// The level as a Tiled map: metatile m is tile m of one tileset whose picture (pictureName, beside the
// map) holds every metatile the table defines or a cell uses, 16 to a row, each drawn from loadedSheet at
// scale 1; name names the tileset and the layer, comment opens the file. Refused with the reason when the
// layout is no plain grid (Tiled could not show it) or the picture cannot be drawn.
bool writeTmxMap(const Level& level, const Bitmap& loadedSheet, const std::string& name,
                 const std::string& comment, const std::string& pictureName, std::string& text,
                 Bitmap& picture, std::string& error);
