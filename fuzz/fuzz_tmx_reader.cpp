// Fuzz target: mapimport's Tiled map reader on any text, the only layer or one picked by name.
#include "level/tmx.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    TmxLayer layer;
    std::string error;
    if (readTmxLayer(text, size, "level.tmx", "", layer, error)) {
        if (layer.cells.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height)) {
            __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    readTmxLayer(text, size, "level.tmx", "ground", layer, error);
    return 0;
}
