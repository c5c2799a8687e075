// A picture of the whole map, drawn cell by cell through the layout's projection as the map area draws it.
#include "core/editor.h"

#include <algorithm>
#include <limits>
#include <vector>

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

// The box of every piece of every cell, in window pixels: its top-left corner and its size.
void pictureBox(const TileDescription& d, int64_t& left, int64_t& top, int64_t& width, int64_t& height) {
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
    left = lowX * pieceWidth;
    top = lowY * pieceHeight;
    width = pieceWidth < 1 ? 0 : (highX - lowX) * pieceWidth + pieceWidth;
    height = pieceHeight < 1 ? 0 : (highY - lowY) * pieceHeight + pieceHeight;
}

// Lines where a cell's pixels meet another cell's: each pixel is given to the cell drawn last over it, as
// the pieces cover each other, and a pixel whose left or upper neighbour belongs to another cell is drawn
// in the grid colour. Pixels no cell covers draw no line.
void drawCellGrid(const Editor& editor, int32_t left, int32_t top, Bitmap& picture) {
    const TileDescription& d = editor.description;
    const int32_t pieceWidth = scaleX(d, d.pieceWidth);
    const int32_t pieceHeight = scaleY(d, d.pieceHeight);
    std::vector<int32_t> owner(picture.pixels.size(), 0); // 1 + the cell's index, 0 for none
    for (int32_t r = 0; r < d.mapHeight; ++r) {
        for (int32_t c = 0; c < d.mapWidth; ++c) {
            const int32_t cell = r * d.mapWidth + c + 1;
            for (int32_t pr = 0; pr < d.metatileRows; ++pr) {
                for (int32_t pc = 0; pc < d.metatileColumns; ++pc) {
                    int32_t x = 0;
                    int32_t y = 0;
                    pieceCorner(d, c + 2, r, pc, pr, x, y);
                    const int64_t x0 = std::max<int64_t>(int64_t{x} - left, 0);
                    const int64_t y0 = std::max<int64_t>(int64_t{y} - top, 0);
                    const int64_t x1 = std::min<int64_t>(int64_t{x} - left + pieceWidth, picture.width);
                    const int64_t y1 = std::min<int64_t>(int64_t{y} - top + pieceHeight, picture.height);
                    if (x0 >= x1) {
                        continue;
                    }
                    for (int64_t row = y0; row < y1; ++row) {
                        std::fill(owner.begin() + row * picture.width + x0,
                                  owner.begin() + row * picture.width + x1, cell);
                    }
                }
            }
        }
    }
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const size_t at = static_cast<size_t>(y) * picture.width + x;
            const int32_t here = owner[at];
            if (here == 0) {
                continue;
            }
            const int32_t leftOwner = x > 0 ? owner[at - 1] : 0;
            const int32_t upperOwner = y > 0 ? owner[at - picture.width] : 0;
            if ((leftOwner != 0 && leftOwner != here) || (upperOwner != 0 && upperOwner != here)) {
                picture.pixels[at] = mapPictureGridColour;
            }
        }
    }
}

} // namespace

bool renderMapPicture(const Editor& editor, Bitmap& picture, std::string& error) {
    const TileDescription& d = editor.description;
    picture = Bitmap{};
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
    pictureBox(d, left, top, width, height);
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

bool renderMapPicture(Editor& editor, const MapPictureSettings& settings, const Bitmap& loadedSheet,
                      Bitmap& picture, std::string& error) {
    if (settings.scale > 0) {
        // Whole sheet pixels: the description's pixel scale and zoom give way to the one scale.
        TileDescription& d = editor.description;
        d.pixelScaleX = d.pixelScaleY = settings.scale;
        d.zoomNumerator = d.zoomDenominator = 1;
        const int64_t sheetWidth = int64_t{loadedSheet.width} * settings.scale;
        const int64_t sheetHeight = int64_t{loadedSheet.height} * settings.scale;
        if (sheetWidth > pictureSideLimit || sheetHeight > pictureSideLimit ||
            sheetWidth * sheetHeight > picturePixelLimit) {
            error = "error: " + editor.descriptionPath + ": the tile sheet at scale " +
                    std::to_string(settings.scale) + " would be " + std::to_string(sheetWidth) + " x " +
                    std::to_string(sheetHeight) + " pixels, at most " + std::to_string(pictureSideLimit) +
                    " a side and " + std::to_string(picturePixelLimit) + " in all!";
            return false;
        }
        editor.sheet =
            scalePicture(loadedSheet, static_cast<int32_t>(sheetWidth), static_cast<int32_t>(sheetHeight));
    }
    if (!renderMapPicture(editor, picture, error)) {
        return false;
    }
    if (settings.grid) {
        int64_t left = 0;
        int64_t top = 0;
        int64_t width = 0;
        int64_t height = 0;
        pictureBox(editor.description, left, top, width, height);
        drawCellGrid(editor, static_cast<int32_t>(left), static_cast<int32_t>(top), picture);
    }
    return true;
}
