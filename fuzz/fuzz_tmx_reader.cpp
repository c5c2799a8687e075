// Fuzz target: mapimport's Tiled map reader on any text, the only layer or one picked by name, and with
// the flags and objects read too, from TMX and from its JSON form.
#include "level/tmx.h"

#include <cstdint>
#include <string>

namespace {

// What a read that succeeded must hold: a cell for each place, each object inside the map and of a type.
void checkRead(const TmxLayer& layer, const TiledExtras& extras) {
    if (layer.cells.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height)) {
        __builtin_trap();
    }
    for (const MapObject& object : extras.objects.objects) {
        if (object.column < 0 || object.row < 0 || object.column >= layer.width ||
            object.row >= layer.height || object.type < 0 ||
            static_cast<size_t>(object.type) >= extras.objects.types.size()) {
            __builtin_trap();
        }
    }
    if (extras.flags.names.size() > static_cast<size_t>(flagLimit)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    TmxLayer layer;
    std::string error;
    if (readTmxLayer(text, size, "level.tmx", "", layer, error)) {
        checkRead(layer, TiledExtras{});
    } else if (error.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    readTmxLayer(text, size, "level.tmx", "ground", layer, error);
    for (const bool json : {false, true}) {
        TiledExtras extras;
        error.clear();
        if ((json ? readTmjLayer : readTmxLayer)(text, size, "level", "", layer, error, &extras)) {
            checkRead(layer, extras);
        } else if (error.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
