// Fuzz target: the ZX0 compressor's round trip: any bytes, compressed then decoded, come back whole.
#include "zx0.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs beyond 8 KiB only slow the fuzzer down: the parse works the same at every position.
    size = size > 8192 ? 8192 : size;
    const Zx0Stream stream = compressZx0(data, size);
    if (size == 0) {
        if (!stream.bytes.empty() || stream.delta != 0) {
            std::abort();
        }
        return 0;
    }
    std::vector<unsigned char> output;
    std::string reason;
    if (!decompressZx0(stream.bytes.data(), stream.bytes.size(), output, reason) ||
        output != std::vector<unsigned char>(data, data + size)) {
        std::abort();
    }
    // The in-place margin keeps at least the end marker's bits beyond the last byte written.
    if (stream.delta < 1 || stream.delta > stream.bytes.size() + 2) {
        std::abort();
    }
    return 0;
}
