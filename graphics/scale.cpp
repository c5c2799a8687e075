// Nearest-neighbour scaling of a picture, the same on every machine.
#include "graphics/graphics.h"

Bitmap scalePicture(const Bitmap& source, int32_t width, int32_t height) {
    Bitmap scaled;
    if (width <= 0 || height <= 0) {
        return scaled;
    }
    scaled.width = width;
    scaled.height = height;
    scaled.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    if (source.width <= 0 || source.height <= 0) {
        return scaled; // nothing to sample: black
    }
    // The source column of every destination column, worked out once for all rows.
    std::vector<int64_t> columns(static_cast<size_t>(width));
    for (int64_t x = 0; x < width; ++x) {
        columns[static_cast<size_t>(x)] = x * source.width / width;
    }
    uint32_t* target = scaled.pixels.data();
    for (int64_t y = 0; y < height; ++y) {
        const int64_t sourceRow = y * source.height / height;
        const uint32_t* from = source.pixels.data() + sourceRow * source.width;
        for (int64_t x = 0; x < width; ++x) {
            *target++ = from[columns[static_cast<size_t>(x)]];
        }
    }
    return scaled;
}
