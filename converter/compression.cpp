// gfxcut's compression (-c zx0) of the collected output: the whole target or each cut on its own.
#include "compression.h"
#include "zx0.h"

#include <utility>

// The result goes into either targetStream or each cut's stream, never both, chosen by the format.
void compressOutput(Converter& converter, const ConverterSettings& settings) {
    if (settings.compression != Compression::zx0) {
        return;
    }
    if (settings.format == OutputFormat::bin || settings.format == OutputFormat::scr) {
        // Raw and screen targets compress all outputPosition collected bytes as one stream,
        // keeping its delta as the in-place margin.
        Zx0Stream stream =
            compressZx0(converter.outputBuffer, static_cast<std::size_t>(converter.outputPosition));
        converter.targetStream = std::move(stream.bytes);
        converter.targetStreamDelta = static_cast<std::int32_t>(stream.delta);
        return;
    }
    // For c, asm and sdas each cut is compressed on its own, from its offset over count ×
    // blockBytes bytes, with the product taken in size_t.
    for (CutRecord& cut : converter.cuts) {
        Zx0Stream stream =
            compressZx0(converter.outputBuffer + cut.offset,
                        static_cast<std::size_t>(cut.count) * static_cast<std::size_t>(cut.blockBytes));
        cut.stream = std::move(stream.bytes);
        cut.streamDelta = static_cast<std::int32_t>(stream.delta);
    }
}
