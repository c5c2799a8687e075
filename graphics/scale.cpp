// Nearest-neighbour scaling of a picture, the same on every machine.
#include "graphics/graphics.h"

Bitmap scalePicture(const Bitmap& source, int32_t width, int32_t height) {
    Bitmap scaled;
    if (width <= 0 || height <= 0) {
        return scaled;
    }
    scaled.width = width;
    scaled.height = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (source.width <= 0 || source.height <= 0) {
        scaled.pixels.assign(count, 0u); // nothing to sample: black
        return scaled;
    }
    // The source column of every destination column, worked out once for all rows.
    std::vector<int64_t> columns(static_cast<size_t>(width));
    for (int64_t x = 0; x < width; ++x) {
        columns[static_cast<size_t>(x)] = x * source.width / width;
    }
    // Each source row sampled once into row, then appended for every destination row it gives: no room
    // is cleared first, and none moves.
    std::vector<uint32_t> row(static_cast<size_t>(width));
    scaled.pixels.reserve(count);
    int64_t sampledRow = -1;
    for (int64_t y = 0; y < height; ++y) {
        const int64_t sourceRow = y * source.height / height;
        if (sourceRow != sampledRow) {
            sampledRow = sourceRow;
            const uint32_t* from = source.pixels.data() + sourceRow * source.width;
            for (int64_t x = 0; x < width; ++x) {
                row[static_cast<size_t>(x)] = from[columns[static_cast<size_t>(x)]];
            }
        }
        scaled.pixels.insert(scaled.pixels.end(), row.begin(), row.end());
    }
    return scaled;
}
