// Measures our Z80 ZX0 decompressors on the emulated Z80: T-states per output byte of the small and the
// fast routine for the files named on the command line and for two made-up extremes, beside LDIR's 21 (a
// plain block copy of the same bytes).
#include "zx0.h"
#include "zx0_on_z80.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// T-states a byte of one routine on stream, or a negative number when the run failed.
double perByte(Z80Decompressor decompressor, const std::string& name, const Bytes& stream,
               const Bytes& input) {
    const Z80Decompression result = decompressOnZ80(decompressor, stream, input.size());
    if (!result.failure.empty() || result.output != input) {
        std::fprintf(stderr, "%s, %s: %s\n", name.c_str(), decompressorName(decompressor),
                     result.failure.empty() ? "wrong output" : result.failure.c_str());
        return -1;
    }
    return static_cast<double>(result.run.tstates) / static_cast<double>(input.size());
}

// One table row; false when a run failed.
bool measure(const std::string& name, const Bytes& input) {
    const Zx0Stream stream = compressZx0(input.data(), input.size());
    const double small = perByte(Z80Decompressor::smallPasmo, name, stream.bytes, input);
    const double fast = perByte(Z80Decompressor::fastPasmo, name, stream.bytes, input);
    std::printf("| %s | %zu | %zu | %.1f | %.2f | %.1f | %.2f |\n", name.c_str(), input.size(),
                stream.bytes.size(), small, small / 21.0, fast, fast / 21.0);
    return small > 0 && fast > 0;
}

} // namespace

int main(int argc, char** argv) {
    std::printf(
        "| data | bytes | compressed | small: T-states a byte | x LDIR | fast: T-states a byte | x LDIR |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    bool good = true;
    for (int index = 1; index < argc; ++index) {
        std::string reason;
        const Bytes input = readWholeFile(argv[index], reason);
        if (input.empty()) {
            std::fprintf(stderr, "%s\n", reason.empty() ? "empty file" : reason.c_str());
            good = false;
            continue;
        }
        good = measure(std::filesystem::path(argv[index]).filename().string(), input) && good;
    }
    Bytes noise(8000);
    unsigned state = 1;
    for (unsigned char& value : noise) {
        state = state * 1103515245u + 12345u;
        value = static_cast<unsigned char>(state >> 16);
    }
    good = measure("8000 bytes of noise (all literals)", noise) && good;
    good = measure("16384 zero bytes (one run)", Bytes(16384, 0)) && good;
    return good ? 0 : 1;
}
