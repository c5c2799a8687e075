// Fuzz target: gfxcut's cut script runner with names, and the outputs made from it (masks, zig-zag, C and
// assembler sources, manifests, the preview), with the settings taken from the input's first bytes.
#include "converter_settings.h"
#include "converter_state.h"
#include "cutscript.h"
#include "packing.h"
#include "preview.h"
#include "screen_mode.h"
#include "sources.h"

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
    converter.pictureBytes = 100;
    converter.pictureRows = 300;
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
    if (size < 3) {
        return 0;
    }
    ConverterSettings settings;
    settings.MULX = multiplier(data[0]);
    settings.MULY = multiplier(data[1]);
    // The layout byte: bits 0-1 the mode, bit 2 zig-zag, bit 3 masks (pen from bits 4-7), and the format
    // from bits 4-5 as well.
    const uint8_t layout = data[2];
    settings.mode = layout & 3 ? (layout & 3) - 1 : 0;
    settings.zigZag = (layout & 4) != 0;
    settings.transparentPen = layout & 8 ? (layout >> 4) % pensOfMode(settings.mode) : -1;
    settings.format = static_cast<OutputFormat>((layout >> 4) % 3);
    settings.listingPath = layout & 64 ? "fuzz.inc" : "fuzz.h";
    settings.targetPath = "fuzz.bin";
    settings.sourcePath = "fuzz.bmp";
    if (layout & 128) {
        settings.penCount = 2;
        settings.penColours[1] = 26;
    }
    data += 3;
    size -= 3;
    buildPackTable(converter, settings.mode);
    if (settings.transparentPen >= 0) {
        buildMaskTables(converter, settings.mode, settings.transparentPen);
    }
    converter.warnings.clear();

    std::FILE* script = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (script == nullptr) {
        script = std::fopen("/dev/null", "rb");
    }
    const std::string failure = runCutScript(converter, settings, script);
    std::fclose(script);
    if (converter.outputPosition < 0 || converter.outputPosition > outputBufferSize) {
        std::abort();
    }
    if (!failure.empty()) {
        return 0; // a refused command is fine; only a crash or an overrun is a fault
    }
    // Every cut's blocks lie inside the output, one after another.
    std::int64_t end = 0;
    for (const CutRecord& cut : converter.cuts) {
        if (cut.offset != end || cut.count <= 0 ||
            cut.lineRows.size() != static_cast<std::size_t>(cut.height)) {
            std::abort();
        }
        end += static_cast<std::int64_t>(cut.count) * cut.blockBytes;
    }
    if (end != converter.outputPosition) {
        std::abort();
    }
    if (nameCuts(converter, settings, {}).empty()) {
        std::string text;
        if (settings.format != OutputFormat::bin) {
            writeSource(converter, settings, 0, settings.penCount > 0, text);
        }
        writeManifest(converter, settings, 0, settings.penCount > 0, text);
    }
    PreviewPicture preview;
    if (drawPreview(converter, settings, preview).empty() &&
        preview.pens.size() != static_cast<std::size_t>(preview.width) * preview.height) {
        std::abort();
    }
    return 0;
}
