// mapexport's work without printing: the argument scan, the inputs loaded as mapedit loads them, and every
// output (raw cells, C, assembler, the manifest, the cut script, the Tiled map) built in memory.
#pragma once

#include "core/editor.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ExportFormat : uint8_t { bin, c, asm_, sdas, tmx };
enum class CellOrder : uint8_t { rows, columns };

// One run's settings, each field set by the option named beside it.
struct ExportSettings {
    ExportFormat format = ExportFormat::bin; // -f
    std::string name;                        // -n: empty for the map file's base name
    bool rooms = false;                      // -r given
    bool roomsFromView = false;              // -r view: one screen, viewColumns x viewRows
    int32_t roomColumns = 0;                 // -r COLUMNSxROWS
    int32_t roomRows = 0;
    CellOrder order = CellOrder::rows; // -o
    bool orderGiven = false;
    int32_t bits = 8; // -b: bits a cell; 8 keeps a byte a cell
    bool bitsGiven = false;
    bool metatiles = false;    // -t: the metatile table
    bool zx0 = false;          // -c zx0: the map (each room) a ZX0 stream; bin: the whole target one stream
    std::string listingPath;   // -l: a C header or an assembler include
    std::string scriptPath;    // -s: gfxcut's cut script for the sheet
    int32_t mode = -1;         // -m: the screen mode of the cut script, -1 when not given
    std::string sheetArgument; // the four paths, "-" for a derived sheet or map
    std::string descriptionArgument;
    std::string mapArgument;
    std::string targetPath;
};

// Scan the command line (program name first). False on a fault: error is then the line to print, or
// empty for the usage line, with what is wrong in usageProblem ("unknown option -x", "missing the map
// path").
bool scanExportArguments(int argc, const char* const* argv, ExportSettings& settings, std::string& error,
                         std::string& usageProblem);

// The usage line, without its line end.
std::string exportUsage();

// What the run read besides the editor's records: the sheet as it is in its file, when an output needs it.
struct ExportInputs {
    bool sheetRead = false;
    Bitmap sheet;
    bool sheetIndexed = false; // its pixels are palette indices, so gfxcut needs no -p
};

// Derive the paths and load the description, the map and (for -s and -f tmx) the sheet as mapedit does;
// warnings go to editor.warnings. On failure error is the line (or lines) to print.
bool loadExportInputs(Editor& editor, const ExportSettings& settings, ExportInputs& inputs,
                      std::string& error);

// One file the run writes: its path and its bytes, or a picture.
struct ExportFile {
    std::string path;
    std::string bytes;
    bool isPicture = false;
    Bitmap picture;
};

// Check everything and build every output, in the order they are written. Nothing is written here. On
// failure error is the line to print.
bool buildExport(const Editor& editor, const ExportInputs& inputs, const ExportSettings& settings,
                 std::vector<ExportFile>& files, std::string& error);

// The cells of the map as the target holds them: room by room (row by row of rooms), each room's cells
// row by row or column by column, packed bits to a byte with the first cell highest, each room's last
// byte filled with zeros. Without rooms the map is one room.
std::vector<uint8_t> exportCells(const Editor& editor, int32_t roomColumns, int32_t roomRows, CellOrder order,
                                 int32_t bits);
