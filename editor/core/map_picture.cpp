// A picture of the whole map, drawn cell by cell through the layout's projection as the map area draws it.
#include "core/editor.h"

#include <algorithm>
#include <limits>

namespace {

// The smallest and largest value of a * u + b * v over the box u0..u1, v0..v1: at its corners.
void linearRange(int64_t a, int64_t b, int64_t u0, int64_t u1, int64_t v0, int64_t v1, int64_t& low,
                 int64_t& high) {
    low = std::numeric_limits<int64_t>::max();
    high = std::numeric_limits<int64_t>::min();
    for (const int64_t u : {u0, u1}) {
        for (const int64_t v : {v0, v1}) {
            low = std::min(low, a * u + b * v);
            high = std::max(high, a * u + b * v);
        }
    }
}

} // namespace

bool renderMapPicture(const Editor& editor, Bitmap& picture, std::string& error) {
    const TileDescription& d = editor.description;
    picture = Bitmap{};
    const int64_t pieceWidth = scaleX(d, d.pieceWidth);
    const int64_t pieceHeight = scaleY(d, d.pieceHeight);
    // Map cell (c, r) is screen cell (firstMapColumn + c, r), its pieces at window piece coordinates u, v.
    const int64_t u0 = firstMapColumn * int64_t{d.metatileColumns};
    const int64_t u1 = (int64_t{d.mapWidth} + firstMapColumn) * d.metatileColumns - 1;
    const int64_t v0 = 0;
    const int64_t v1 = int64_t{d.mapHeight} * d.metatileRows - 1;
    int64_t lowX = 0;
    int64_t highX = 0;
    int64_t lowY = 0;
    int64_t highY = 0;
    linearRange(d.screenColumnStepX, d.screenRowStepX, u0, u1, v0, v1, lowX, highX);
    linearRange(d.screenColumnStepY, d.screenRowStepY, u0, u1, v0, v1, lowY, highY);
    const int64_t left = lowX * pieceWidth;
    const int64_t top = lowY * pieceHeight;
    const int64_t width = pieceWidth < 1 ? 0 : (highX - lowX) * pieceWidth + pieceWidth;
    const int64_t height = pieceHeight < 1 ? 0 : (highY - lowY) * pieceHeight + pieceHeight;
    if (width < 1 || height < 1 || width > pictureSideLimit || height > pictureSideLimit ||
        width * height > picturePixelLimit) {
        error = "error: " + editor.descriptionPath + ": the map picture would be " + std::to_string(width) +
                " x " + std::to_string(height) + " pixels, at least 1 and at most " +
                std::to_string(pictureSideLimit) + " a side and " + std::to_string(picturePixelLimit) +
                " in all!";
        return false;
    }
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    picture.pixels.assign(static_cast<size_t>(width * height), 0u);
    // Row by row, as the map area paints, so overlapping pieces cover each other the same way.
    for (int32_t r = 0; r < d.mapHeight; ++r) {
        for (int32_t c = 0; c < d.mapWidth; ++c) {
            drawMetatileAt(editor, picture, static_cast<int32_t>(left), static_cast<int32_t>(top),
                           firstMapColumn + c, r, editor.mapCells[r * d.mapWidth + c], rasterCopy);
        }
    }
    return true;
}
