// Fuzz target: the tile sheet loader (every BMP form and PNG), then a scaling of what it loaded.
#include "fuzz_support.h"
#include "graphics/graphics.h"

#include <cstdlib>

namespace {

ScratchFile scratch("sheet");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeScratch(scratch.path, data, size);
    Bitmap picture;
    std::string reason;
    if (!loadPicture(scratch.path, picture, reason)) {
        if (reason.empty() || picture.width != 0 || picture.height != 0 || !picture.pixels.empty()) {
            std::abort(); // a refusal says why and leaves the picture empty
        }
        return 0;
    }
    if (picture.width < 1 || picture.height < 1 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        std::abort();
    }
    for (const uint32_t pixel : picture.pixels) {
        if ((pixel >> 24) != 0) {
            std::abort(); // the top byte of a pixel is always 0
        }
    }
    // Scaled as start-up does, to a size taken from the input, kept small.
    const int32_t width = 1 + data[size - 1] % 64;
    const int32_t height = 1 + data[size / 2] % 64;
    const Bitmap scaled = scalePicture(picture, width, height);
    if (scaled.pixels.size() != static_cast<size_t>(width * height)) {
        std::abort();
    }
    return 0;
}
