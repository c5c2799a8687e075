// The ZX0 compressor's speed and size against `xz -9e` on the same data in the same run: 64 KiB of real
// tiles as gfxcut writes them, a full map of 16384 cells, and the 64 KiB of mixed tiles of the test corpus.
#include "bench_support.h"
#include "zx0.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const char* scratchFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A level of 128 x 128 cells: the example forest map (24 x 16) laid again and again, one cell in twenty
// changed to another of its metatiles, as levels that share their look differ.
Bytes bigMap() {
    const Bytes forest = readFile(std::string(EXAMPLES_DIR) + "/forest.map");
    if (forest.size() != 24 * 16) {
        std::abort();
    }
    std::mt19937 random(7);
    Bytes cells;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            unsigned char cell = forest[static_cast<std::size_t>((y % 16) * 24 + x % 24)];
            if (random() % 20 == 0) {
                cell = static_cast<unsigned char>(1 + random() % 7);
            }
            cells.push_back(cell);
        }
    }
    return cells;
}

// 64 KiB of tiles as gfxcut cuts them from a picture of the map's top-left 32 x 16 cells, each cell a
// metatile of 2 x 2 tiles of examples/tiles.bmp (8 x 8 pixels, 32 bytes in mode 0), cut tile by tile.
Bytes bigTiles(const Bytes& map) {
    const std::string sheet = std::string(scratchFolder()) + "/cpctiles-bench-zx0-tiles.bin";
    const std::string command = std::string(GFXCUT) + " -m 0 " + EXAMPLES_DIR + "/tiles.bmp " + sheet +
                                " < " + EXAMPLES_DIR + "/tiles.cut";
    if (std::system(command.c_str()) != 0) {
        std::abort();
    }
    const Bytes tiles = readFile(sheet);
    std::remove(sheet.c_str());
    if (tiles.size() < 32 * 32) {
        std::abort();
    }
    Bytes out;
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 64; ++column) {
            const int cell = map[static_cast<std::size_t>((row / 2) * 128 + column / 2)];
            const int tile = (cell * 4 + column % 2 + 2 * (row % 2)) % 32;
            out.insert(out.end(), tiles.begin() + tile * 32, tiles.begin() + tile * 32 + 32);
        }
    }
    return out;
}

// Compresses with ours against `xz -9e` of the same bytes (a file in the scratch folder), both sizes as
// counters.
void compressAgainstXz(benchmark::State& state, const Bytes& input, const char* name) {
    const std::string path = std::string(scratchFolder()) + "/cpctiles-bench-zx0-" + name;
    writeFile(path, input);
    const std::string command = "xz -9e -k -c " + path + " > " + path + ".xz";
    if (std::system("xz --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("xz is not installed (xz-utils)");
        return;
    }
    std::size_t ours = 0;
    measureAgainst(
        state,
        [&] {
            if (std::system(command.c_str()) != 0) {
                std::abort();
            }
        },
        [&] {
            const Zx0Stream stream = compressZx0(input.data(), input.size());
            ours = stream.bytes.size();
            benchmark::DoNotOptimize(stream.bytes.data());
        });
    state.counters["bytes_in"] = static_cast<double>(input.size());
    state.counters["zx0_bytes"] = static_cast<double>(ours);
    state.counters["xz_bytes"] = static_cast<double>(readFile(path + ".xz").size());
    std::remove(path.c_str());
    std::remove((path + ".xz").c_str());
}

void compressTiles(benchmark::State& state) {
    static const Bytes tiles = bigTiles(bigMap());
    compressAgainstXz(state, tiles, "tiles");
}

void compressMap(benchmark::State& state) {
    static const Bytes map = bigMap();
    compressAgainstXz(state, map, "map");
}

void compressCorpus(benchmark::State& state) {
    static const Bytes mixed = readFile(std::string(CORPUS_DIR) + "/mixed-64k.bin");
    if (mixed.size() != 65536) {
        state.SkipWithError("the corpus file mixed-64k.bin is missing");
        return;
    }
    compressAgainstXz(state, mixed, "mixed");
}

} // namespace

BENCHMARK(compressCorpus)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(compressTiles)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(compressMap)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
