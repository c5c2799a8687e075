// The preview: the cut blocks drawn back from the output bytes, as the screen shows them, and its PNG.
#include "preview.h"
#include "format_text.h"
#include "packing.h"
#include "plus.h"
#include "png_writer.h"
#include "screen_mode.h"

#include <algorithm>

namespace {

// The screen's inks at power-on, as firmware colours; pens 14 and 15 blink, shown in their first colour.
constexpr std::int32_t defaultInks[16] = {1, 24, 20, 6, 26, 0, 2, 8, 10, 12, 14, 16, 18, 22, 1, 16};

// The gap between blocks, a grey no pen can show.
constexpr unsigned char gapGrey = 64;

// Every screen pixel is pixelWidth preview pixels wide and two high.
constexpr std::int32_t pixelHeight = 2;
constexpr long long previewSideLimit = 16384;      // pixels on either side
constexpr long long previewAreaLimit = 16LL << 20; // pixels in all: 48 MiB of colour

} // namespace

namespace {

// One picture of a cut's blocks in the output: the blocks themselves, or one of their copies under -M and
// -s (a face is the block or its mirror; a shift of 0 is the face itself).
struct CopyKind {
    std::int32_t offset = 0; // from the start of a block's stride
    std::int32_t width = 0;  // screen bytes of a line
};

std::vector<CopyKind> copyKinds(const CutRecord& cut, std::int32_t mode) {
    std::vector<CopyKind> kinds;
    const std::int32_t faces = cut.mirrorOffset != 0 ? 2 : 1;
    const std::int32_t shifts = cut.shiftedWidth != 0 ? pixelsPerByte(mode) : 1;
    for (std::int32_t face = 0; face < faces; ++face) {
        for (std::int32_t shift = 0; shift < shifts; ++shift) {
            kinds.push_back(
                {face * cut.mirrorOffset + (shift == 0 ? 0 : cut.blockBytes + (shift - 1) * cut.shiftedBytes),
                 shift == 0 ? cut.width : cut.shiftedWidth});
        }
    }
    return kinds;
}

// Block rows a cut's grid takes for each of its kinds.
std::int32_t gridRows(const CutRecord& cut) {
    return (cut.count + cut.across - 1) / cut.across;
}

} // namespace

std::string drawPreview(const Converter& converter, const ConverterSettings& settings,
                        PreviewPicture& preview) {
    const std::int32_t mode = settings.mode;
    const std::int32_t byteWidth = pixelsPerByte(mode);
    const std::int32_t xScale = pixelWidth(mode);
    const bool masked = settings.transparentPen >= 0;
    // Every byte's pens at once rather than a table search per byte.
    unsigned char pensOf[256][8];
    for (int byte = 0; byte < 256; ++byte) {
        unpackByte(converter, mode, static_cast<unsigned char>(byte), pensOf[byte]);
    }

    long long width = 1;
    long long height = 1;
    for (const CutRecord& cut : converter.cuts) {
        const long long down = gridRows(cut);
        for (const CopyKind& kind : copyKinds(cut, mode)) {
            width = std::max(width, 1 + cut.across * (1LL * kind.width * byteWidth * xScale + 1));
            height += down * (1LL * cut.height * pixelHeight + 1);
        }
    }
    if (width > previewSideLimit || height > previewSideLimit || width * height > previewAreaLimit) {
        return formatText("the preview would be %lld x %lld pixels, more than %lld on a side or %lld in all",
                          width, height, previewSideLimit, previewAreaLimit);
    }
    preview.width = static_cast<std::int32_t>(width);
    preview.height = static_cast<std::int32_t>(height);
    preview.pens.assign(static_cast<std::size_t>(width * height), previewGap);
    // Pens that are the picture's palette indices look as the picture does.
    preview.palette.clear();
    if (settings.penCount == 0) {
        for (std::int32_t index = 0; index < converter.sourcePaletteSize; ++index) {
            preview.palette.push_back(converter.sourcePalette[index] & 0xFFFFFFu);
        }
    }

    std::int32_t top = 1;
    for (const CutRecord& cut : converter.cuts) {
        const std::int32_t blockHeight = cut.height * pixelHeight;
        // Each kind of copy as a grid of its own, below the last.
        for (const CopyKind& kind : copyKinds(cut, mode)) {
            const std::int32_t blockWidth = kind.width * byteWidth * xScale;
            const std::int32_t lineBytes = masked ? 2 * kind.width : kind.width;
            for (std::int32_t block = 0; block < cut.count; ++block) {
                const std::int32_t left = 1 + block % cut.across * (blockWidth + 1);
                const std::int32_t blockTop = top + block / cut.across * (blockHeight + 1);
                const unsigned char* bytes =
                    converter.outputBuffer + cut.offset + block * cut.stride + kind.offset;
                for (std::int32_t m = 0; m < cut.height; ++m, bytes += lineBytes) {
                    const std::int32_t row = cut.lineRows[static_cast<std::size_t>(m)];
                    if (row < 0) {
                        continue; // a Gray-order line that lies outside its block
                    }
                    const bool reversed = settings.zigZag && m % 2 == 1;
                    for (std::int32_t k = 0; k < kind.width; ++k) {
                        // The k-th screen byte of the line from the left, undoing zig-zag and masks.
                        const std::int32_t at = reversed ? kind.width - 1 - k : k;
                        const unsigned char* data =
                            masked ? &pensOf[bytes[2 * at + 1]][0] : &pensOf[bytes[at]][0];
                        const unsigned char* mask = masked ? &pensOf[bytes[2 * at]][0] : nullptr;
                        for (std::int32_t p = 0; p < byteWidth; ++p) {
                            unsigned char pen = data[p];
                            if (mask != nullptr && mask[p] != 0) {
                                pen = static_cast<unsigned char>(settings.transparentPen);
                            }
                            const std::int32_t x = left + (k * byteWidth + p) * xScale;
                            for (std::int32_t dy = 0; dy < pixelHeight; ++dy) {
                                unsigned char* line = &preview.pens[static_cast<std::size_t>(
                                    (blockTop + row * pixelHeight + dy) * preview.width + x)];
                                std::fill(line, line + xScale, pen);
                            }
                        }
                    }
                }
            }
            top += gridRows(cut) * (blockHeight + 1);
        }
    }
    return {};
}

void firmwareColourRgb(std::int32_t colour, unsigned char* rgb) {
    const std::uint32_t value = firmwareColour(colour);
    rgb[0] = static_cast<unsigned char>(value >> 16);
    rgb[1] = static_cast<unsigned char>(value >> 8);
    rgb[2] = static_cast<unsigned char>(value);
}

std::string encodePreview(const PreviewPicture& preview, const ConverterSettings& settings,
                          std::vector<unsigned char>& png) {
    std::uint32_t colours[256];
    unsigned char rgb[3];
    for (int pen = 0; pen < 256; ++pen) {
        std::int32_t colour = pen < settings.penCount ? settings.penColours[pen] : defaultInks[pen & 15];
        firmwareColourRgb(colour, rgb);
        if (settings.plusPalette && pen < settings.penCount) {
            const std::uint32_t plus = plusColourRgb(settings.plusColours[pen]);
            rgb[0] = static_cast<unsigned char>(plus >> 16);
            rgb[1] = static_cast<unsigned char>(plus >> 8);
            rgb[2] = static_cast<unsigned char>(plus);
        }
        colours[pen] = static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
        if (static_cast<std::size_t>(pen) < preview.palette.size()) {
            colours[pen] = preview.palette[static_cast<std::size_t>(pen)];
        }
    }
    colours[previewGap] = gapGrey << 16 | gapGrey << 8 | gapGrey;
    std::vector<std::uint32_t> pixels(preview.pens.size());
    std::transform(preview.pens.begin(), preview.pens.end(), pixels.begin(),
                   [&colours](unsigned char pen) { return colours[pen]; });
    const std::string reason = encodePng(pixels.data(), preview.width, preview.height, png);
    if (!reason.empty()) {
        return "cannot encode the preview: " + reason;
    }
    return {};
}
