// Measures our Z80 ZX0 decompressor on the emulated Z80: T-states per output byte for the files named on
// the command line and for two made-up extremes, beside LDIR's 21 (a plain block copy of the same bytes).
#include "zx0.h"
#include "zx0_on_z80.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// One table row; false when the run failed.
bool measure(const std::string& name, const Bytes& input) {
    const Zx0Stream stream = compressZx0(input.data(), input.size());
    const Z80Decompression result = decompressOnZ80(Z80Decompressor::pasmo, stream.bytes, input.size());
    if (!result.failure.empty() || result.output != input) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(),
                     result.failure.empty() ? "wrong output" : result.failure.c_str());
        return false;
    }
    const double perByte = static_cast<double>(result.run.tstates) / static_cast<double>(input.size());
    std::printf("| %s | %zu | %zu | %llu | %.1f | %.2f |\n", name.c_str(), input.size(), stream.bytes.size(),
                static_cast<unsigned long long>(result.run.tstates), perByte, perByte / 21.0);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::printf("| data | bytes | compressed | T-states | T-states a byte | x LDIR |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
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
