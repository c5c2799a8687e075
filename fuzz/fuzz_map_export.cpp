// Fuzz target: mapexport's arguments, description and map, through the argument scan, the loading and
// every output built in memory (nothing is written). Input: 2 bytes (little-endian) arguments length,
// the options, one a line, 2 bytes description length, the description, 2 bytes map length, the map.
#include "fuzz_support.h"
#include "map_export.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

ScratchFile sheetFile("export-sheet.bmp");
ScratchFile descriptionFile("export.til");
ScratchFile mapFile("export.map");

// A 64 x 32 sheet of 8-bit pixels, each 8 x 8 piece of its own palette index.
void writeSheet() {
    const std::vector<uint8_t> file = pieceSheetBmp(64, 32);
    writeScratch(sheetFile.path, file.data(), file.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool sheetWritten = false;
    if (!sheetWritten) {
        writeSheet();
        sheetWritten = true;
    }
    const auto options = takePart(data, size);
    const auto description = takePart(data, size);
    const auto map = takePart(data, size);
    writeScratch(descriptionFile.path, description.first, description.second);
    writeScratch(mapFile.path, map.first, map.second);

    // The options, one a line, then the four paths: the sheet, the description, the map and a target.
    std::vector<std::string> arguments{"mapexport"};
    std::string option;
    for (size_t i = 0; i < options.second && arguments.size() < 16; ++i) {
        const char character = static_cast<char>(options.first[i]);
        if (character == '\n' || character == '\0') {
            arguments.push_back(option);
            option.clear();
        } else {
            option += character;
        }
    }
    for (const std::string& path :
         {sheetFile.path, descriptionFile.path, mapFile.path, std::string("target.out")}) {
        arguments.push_back(path);
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    ExportSettings settings;
    std::string error;
    std::string problem;
    if (!scanExportArguments(static_cast<int>(argv.size()), argv.data(), settings, error, problem)) {
        if (error.empty() == problem.empty()) {
            std::abort(); // a refusal is either a line of its own or the usage line with its problem
        }
        return 0;
    }
    static const auto owned = std::make_unique<Level>();
    Level& level = *owned;
    level = Level{};
    ExportInputs inputs;
    std::vector<ExportFile> files;
    if (!loadExportInputs(level, settings, inputs, error) ||
        !buildExport(level, inputs, settings, files, error)) {
        if (error.empty() || !files.empty()) {
            std::abort(); // a refusal names its reason and leaves nothing to write
        }
        return 0;
    }
    // A plain bin target is the map's cells as they are.
    const TileDescription& d = level.description;
    if (settings.format == ExportFormat::bin && !settings.rooms && settings.bits == 8 &&
        !settings.metatiles && settings.order == CellOrder::rows &&
        (files.empty() || files[0].bytes != std::string(reinterpret_cast<const char*>(level.mapCells),
                                                        static_cast<size_t>(d.mapWidth) * d.mapHeight))) {
        std::abort();
    }
    return 0;
}
