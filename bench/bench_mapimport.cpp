// mapimport's speed: matching the picture of the largest map (16384 cells, 256 metatiles) against drawing
// that picture with maprender's renderMapPicture, in the same run; with and without -p.
#include "bench_support.h"
#include "firmware_colours.h"
#include "level/map_picture.h"
#include "mapimport.h"

#include <memory>
#include <random>

namespace {

// A 128 x 128 map of 2 x 2 metatiles of 8 x 8 pieces at scale 1, 256 distinct metatiles over a sheet of
// 256 pieces in firmware colours.
std::unique_ptr<MapImport> largeImport() {
    auto import = std::make_unique<MapImport>();
    Level& level = import->level;
    TileDescription& d = level.description;
    d.viewColumns = d.viewRows = 16;
    d.pixelScaleX = d.pixelScaleY = 1;
    d.zoomNumerator = d.zoomDenominator = 1;
    d.mapWidth = d.mapHeight = 128;
    d.rightStepColumns = d.downStepRows = 1;
    d.pieceWidth = d.pieceHeight = 8;
    d.sourceColumnStepX = d.sourceRowStepY = 8;
    d.sourceColumns = 16;
    d.metatileColumns = d.metatileRows = 2;
    d.screenColumnStepX = d.screenRowStepY = 1;
    std::mt19937 random(11);
    for (int32_t i = 0; i < 1024; ++i) {
        level.pieceTable[i] = static_cast<uint8_t>(random());
    }
    level.descriptionLines.tableLength = 1025;
    for (uint8_t& cell : level.mapCells) {
        cell = static_cast<uint8_t>(random());
    }
    import->loadedSheet.width = import->loadedSheet.height = 128;
    for (int32_t i = 0; i < 128 * 128; ++i) {
        import->loadedSheet.pixels.push_back(firmwareColour(static_cast<int32_t>(random() % 27)));
    }
    level.sheet = import->loadedSheet;
    import->sheetExists = true;
    return import;
}

void importLargestMap(benchmark::State& state) {
    const auto import = largeImport();
    MapImportSettings settings;
    if (state.range(0) != 0) {
        for (int32_t colour = 0; colour < 27; colour += 2) {
            settings.penColours[settings.penCount++] = colour;
        }
    }
    Bitmap picture;
    std::string error;
    if (!renderMapPicture(import->level, picture, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    PictureMatch match;
    Bitmap drawn;
    measureAgainst(
        state, [&] { benchmark::DoNotOptimize(renderMapPicture(import->level, drawn, error)); },
        [&] { benchmark::DoNotOptimize(matchPicture(*import, picture, settings, match, error)); });
    if (match.unmatchedCount != 0 ||
        !std::equal(match.cells.begin(), match.cells.end(), import->level.mapCells)) {
        state.SkipWithError("the map did not come back");
    }
}

} // namespace

BENCHMARK(importLargestMap)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
