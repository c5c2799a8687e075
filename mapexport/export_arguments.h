// mapexport's command line: the settings record, one field per option, and the scan that fills it.
#pragma once

#include <cstdint>
#include <string>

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
    std::string flagsPath;     // -F: with -f bin, the flags table in a file of its own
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
