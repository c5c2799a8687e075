// mapimport's work without any printing: loading as mapedit loads, a level picture matched cell by cell
// against the metatiles as maprender draws them, new metatiles and pieces for cells that match none (-a),
// the overlay of unmatched cells, a Tiled layer taken as the map.
#pragma once

#include "graphics/graphics.h"
#include "level/files.h"
#include "level/level.h"
#include "level/tmx.h"

#include <cstdint>
#include <string>
#include <vector>

// mapimport's options, each with the flag that sets it.
struct MapImportSettings {
    int32_t penColours[16] = {}; // -p: the firmware colour (0-26) of each pen, in pen order
    int32_t penCount = 0;        // -p: how many pens; 0 compares colours as they are
    int32_t scale = 0;       // -s: picture pixels per sheet pixel; 0 keeps the description's scale and zoom
    bool addMissing = false; // -a: cells that match no metatile become new metatiles
    std::string overlayPath; // -o: the picture with every unmatched cell framed
    std::string layerName;   // -l: the tile layer of a TMX map to read
};

// Cells that match no metatile are listed up to this many, each with its nearest metatile.
constexpr int32_t unmatchedCellsListed = 10;

// A cell that matches no metatile: where it is, the metatile nearest to it and by how many sheet pixels
// (or pens, with -p) they differ, out of how many.
struct UnmatchedCell {
    int32_t column = 0;
    int32_t row = 0;
    int32_t nearest = -1; // -1 when the description defines no metatile
    int64_t differing = 0;
    int64_t pixels = 0;
    bool slightlyOff = false; // without -p: some metatile has every pixel within slightColourDistance
};

// A squared RGB distance small enough to be a picture's colours moved a little (by scaling, saving as JPEG
// or a paint program's palette): 48 in each of red, green and blue.
constexpr int32_t slightColourDistance = 3 * 48 * 48;

// What matching a picture found.
struct PictureMatch {
    std::vector<uint8_t> cells;        // the map: the lowest matching metatile of each cell, 0 where none
    std::vector<uint8_t> unmatched;    // 1 for each cell that matches no metatile
    int32_t unmatchedCount = 0;        // cells that match no metatile
    std::vector<UnmatchedCell> listed; // the first unmatchedCellsListed of them, row by row
    std::vector<std::vector<int32_t>>
        lookAlikes;            // metatiles drawn identically of which cells took the lowest
    int32_t metatileCount = 0; // metatiles compared: the first 256 the table defines at most
};

// What -a added: the new metatiles' numbers and how many cells each one covers.
struct AddedMetatiles {
    std::vector<int32_t> numbers;
    std::vector<int32_t> uses;
    int32_t newPieces = 0;
    Bitmap sheet;                     // the grown sheet at its own size (sheet pixels)
    std::vector<uint32_t> palette;    // the sheet's palette, entry n pen n; empty: written by its colours
    std::vector<uint8_t> indices;     // with a palette: the sheet's pixels as its indices
    std::vector<uint8_t> description; // the description file with the table's new entries
};

// The state of one import: the level loaded as mapedit loads it, the sheet as it is in its file.
struct MapImport {
    Level level;
    Bitmap loadedSheet;                 // the sheet before scaling; empty when it does not exist yet (-a)
    bool sheetExists = false;           // the sheet file exists and is not empty
    std::vector<uint32_t> sheetPalette; // with -a, of a sheet with a palette: its colours, in index order
    std::vector<uint8_t> sheetIndices;  // and its pixels as indices
    std::string picturePath;            // the level: a picture, or a .tmx
};

// The number of numbers the description's metatile table gives, without the trailing zero.
int32_t tableNumbers(const Level& level);

// Load the sheet, the description and the map as mapedit does ("-" paths derived from the description's,
// the same warnings and refusals), except that a map file that does not exist starts as metatile 0 and,
// with -a, a sheet that does not exist or is empty starts empty (a "-" sheet then becomes the .png one).
// The sheet is scaled by -s when it is given. warnings gathers the lines for the program to show.
bool startImport(MapImport& import, const std::string& sheetArgument, const std::string& descriptionPath,
                 const std::string& mapArgument, const MapImportSettings& settings, std::string& error);

// Whether the picture is a Tiled map, TMX or its JSON form TMJ, by its name.
bool isTmxPath(const std::string& path);

// The checks of matchPicture that need only the picture's size, made from its header before it is read.
bool checkPictureFits(const MapImport& import, int32_t width, int32_t height,
                      const MapImportSettings& settings, std::string& error);

// Match the picture, drawn as maprender draws the map, cell by cell against the metatiles. Refused with
// the reason when the layout is not the plain one or the picture has another size than the map's.
bool matchPicture(const MapImport& import, const Bitmap& picture, const MapImportSettings& settings,
                  PictureMatch& match, std::string& error);

// Each distinct unmatched cell as a new metatile with new pieces (pieces equal to pieces the sheet has are
// shared): the sheet grown, the description's table extended, match's cells completed. Refused with the
// reason when the scale is not whole, the sheet is not a PNG file, the grid has no room or the numbers run
// out.
bool addMissingMetatiles(const MapImport& import, const Bitmap& picture, const MapImportSettings& settings,
                         PictureMatch& match, AddedMetatiles& added, std::string& error);

// The picture with a frame around every unmatched cell.
Bitmap overlayPicture(const MapImport& import, const Bitmap& picture, const PictureMatch& match);

// A Tiled layer as the map: its size must be the map's; ids beyond the metatiles the table defines are
// kept, with a warning in warnings.
bool takeTmxLayer(const MapImport& import, const TmxLayer& layer, std::vector<uint8_t>& cells,
                  std::vector<std::string>& warnings, std::string& error);

// The description file's bytes with entries appended to its metatile table: the bytes there kept as they
// are, the entries on lines of their own right after line lastNumberLine (the table's last number; 0: at
// the end of the file), one metatile a line (startNumber the first new metatile's number, for its
// comment), padded with zeros when the table's last metatile is short; the lines after it follow them.
std::vector<uint8_t> appendMetatileLines(const std::vector<uint8_t>& file, int32_t numbersBefore,
                                         int32_t lastNumberLine, int32_t piecesPerMetatile,
                                         int32_t startNumber, const std::vector<uint8_t>& entries);
