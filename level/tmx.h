// Reading the one tile layer of a Tiled map (.tmx) as map cells: a small XML scan, CSV and base64 data,
// zlib and gzip compression; the reasons a map cannot be taken.
#pragma once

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
