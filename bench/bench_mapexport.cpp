// mapexport's speed: a full 16384-cell map exported as C in rooms against the same map exported as bin,
// in the same run, each built in memory and written to a scratch file as the program does.
#include "bench_support.h"
#include "map_export.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const char* scratchFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A 128 x 128 map of random cells, 2 x 2 metatiles and a view of 16 x 16 cells.
std::unique_ptr<Level> fullMap() {
    auto level = std::make_unique<Level>();
    TileDescription& d = level->description;
    d.mapWidth = 128;
    d.mapHeight = 128;
    d.viewColumns = 16;
    d.viewRows = 16;
    d.metatileColumns = 2;
    d.metatileRows = 2;
    d.sourceColumns = 16;
    std::mt19937 random(17);
    for (uint8_t& cell : level->mapCells) {
        cell = static_cast<uint8_t>(random());
    }
    level->descriptionLines.tableLength = 1024;
    level->mapPath = "level.map";
    level->descriptionPath = "level.til";
    return level;
}

void exportAndWrite(const Level& level, const ExportSettings& settings) {
    std::vector<ExportFile> files;
    std::string error;
    if (!buildExport(level, ExportInputs{}, settings, files, error)) {
        std::abort();
    }
    std::FILE* file = std::fopen(settings.targetPath.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(files[0].bytes.data(), 1, files[0].bytes.size(), file);
    std::fclose(file);
}

void cRoomsAgainstBin(benchmark::State& state) {
    const auto level = fullMap();
    ExportSettings bin;
    bin.targetPath = std::string(scratchFolder()) + "/cpctiles-bench-map.bin";
    ExportSettings c = bin;
    c.format = ExportFormat::c;
    c.rooms = true;
    c.roomsFromView = true;
    c.targetPath = std::string(scratchFolder()) + "/cpctiles-bench-map.c";
    measureAgainst(
        state, [&] { exportAndWrite(*level, bin); }, [&] { exportAndWrite(*level, c); });
    std::remove(bin.targetPath.c_str());
    std::remove(c.targetPath.c_str());
}

} // namespace

BENCHMARK(cRoomsAgainstBin)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
