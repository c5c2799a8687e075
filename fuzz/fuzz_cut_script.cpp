// Fuzz target: gfxcut's cut script runner, with its settings taken from the input's first bytes.
#include "converter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

Converter converter;

// A recognisable packed picture: every byte names its line and column.
void fillPackedPicture() {
    for (int line = 0; line < packedPictureRows; ++line) {
        for (int byte = 0; byte < packedRowBytes; ++byte) {
            converter.packedPicture[line][byte] = static_cast<unsigned char>(line * 7 + byte);
        }
    }
}

// A multiplier from one byte: mostly small useful ones, sometimes 0, negative or huge.
std::int32_t multiplier(uint8_t byte) {
    switch (byte >> 5) {
    case 0:
        return -(byte & 31);
    case 1:
        return static_cast<std::int32_t>(0x7FFFFFF0u + (byte & 15));
    default:
        return byte & 15;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool filled = false;
    if (!filled) {
        fillPackedPicture();
        filled = true;
    }
    if (size < 2) {
        return 0;
    }
    ConverterSettings settings;
    settings.MULX = multiplier(data[0]);
    settings.MULY = multiplier(data[1]);
    data += 2;
    size -= 2;

    std::FILE* script = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (script == nullptr) {
        script = std::fopen("/dev/null", "rb");
    }
    const std::string failure = runCutScript(converter, settings, script);
    std::fclose(script);
    if (converter.outputPosition < 0 || converter.outputPosition > outputBufferSize) {
        std::abort();
    }
    (void)failure; // a refused command is fine; only a crash or an overrun is a fault
    return 0;
}
