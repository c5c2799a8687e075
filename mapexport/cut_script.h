// gfxcut's cut script for a level's sheet (-s): block n of gfxcut's output is piece n of the sheet.
#pragma once

#include "export_arguments.h"
#include "graphics/graphics.h"
#include "level/level.h"

#include <cstdint>
#include <string>
#include <vector>

// What the run read besides the level: the sheet as it is in its file, when an output needs it.
struct ExportInputs {
    bool sheetRead = false;
    Bitmap sheet;
    bool sheetIndexed = false;          // its pixels are palette indices, so gfxcut needs no -p
    std::vector<uint32_t> sheetPalette; // an indexed sheet's palette, 0xRRGGBB, in index order
};

// The cut script for the pieces the metatile table uses, in the mode of -m; refused with the reason when a
// used piece cannot be cut there (outside the sheet, off a byte boundary).
bool writeCutScript(const Level& level, const ExportInputs& inputs, const ExportSettings& settings,
                    std::string& text, std::string& error);
