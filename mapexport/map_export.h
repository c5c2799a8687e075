// mapexport's run without printing: the inputs loaded as mapedit loads them, and every output (raw cells,
// C, assembler, the manifest, the cut script, the Tiled map) built in memory.
#pragma once

#include "cut_script.h"
#include "export_arguments.h"
#include "graphics/graphics.h"
#include "level/level.h"

#include <cstdint>
#include <string>
#include <vector>

// Derive the paths and load the description, the map and (for -s and -f tmx) the sheet as mapedit does;
// warnings go to level.warnings. On failure error is the line (or lines) to print.
bool loadExportInputs(Level& level, const ExportSettings& settings, ExportInputs& inputs, std::string& error);

// One file the run writes: its path and its bytes, or a picture.
struct ExportFile {
    std::string path;
    std::string bytes;
    bool isPicture = false;
    Bitmap picture;
};

// Check everything and build every output, in the order they are written. Nothing is written here. On
// failure error is the line to print.
bool buildExport(const Level& level, const ExportInputs& inputs, const ExportSettings& settings,
                 std::vector<ExportFile>& files, std::string& error);
