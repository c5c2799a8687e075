// Fuzz target: our ZX0 decoder on arbitrary bytes: it never reads or writes out of bounds, and what it
// accepts our compressor writes back no longer.
#include "zx0.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that the sanitizer sees any read beyond it.
    const std::vector<unsigned char> stream(data, data + size);
    std::vector<unsigned char> output;
    std::string reason;
    if (!decompressZx0(stream.data(), stream.size(), output, reason)) {
        if (reason.empty()) {
            std::abort();
        }
        return 0;
    }
    if (output.empty()) {
        std::abort(); // every stream starts with at least one literal
    }
    // Up to 64 bytes every offset is followed, so the parse is the shortest there is: no stream the
    // decoder accepts is shorter.
    if (output.size() <= 64) {
        const Zx0Stream ours = compressZx0(output.data(), output.size());
        if (ours.bytes.size() > stream.size()) {
            std::abort();
        }
    }
    return 0;
}
