// Drawing a level: a metatile piece by piece, and a picture of the whole map, drawn cell by cell through
// the layout's projection as the map area draws it.
#include "level/map_picture.h"

#include "wrap_arithmetic.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// Lines where a cell's pixels meet another cell's: each pixel is given to the cell drawn last over it, as
// the pieces cover each other, and a pixel whose left or upper neighbour belongs to another cell is drawn
// in the grid colour. Pixels no cell covers draw no line.
void drawCellGrid(const Level& level, int32_t left, int32_t top, Bitmap& picture) {
    const TileDescription& d = level.description;
    const int32_t pieceWidth = pieceScreenWidth(d);
    const int32_t pieceHeight = pieceScreenHeight(d);
    std::vector<int32_t> owner(picture.pixels.size(), 0); // 1 + the cell's index, 0 for none
    for (int32_t r = 0; r < d.mapHeight; ++r) {
        for (int32_t c = 0; c < d.mapWidth; ++c) {
            const auto cell = static_cast<int32_t>(mapCellIndex(d, c, r) + 1);
            for (int32_t pr = 0; pr < d.metatileRows; ++pr) {
                for (int32_t pc = 0; pc < d.metatileColumns; ++pc) {
                    const LayoutPoint corner = pieceOnScreen(d, firstMapColumn + c, r, pc, pr);
                    const int32_t x = corner.x;
                    const int32_t y = corner.y;
                    const int64_t x0 = std::max<int64_t>(int64_t{x} - left, 0);
                    const int64_t y0 = std::max<int64_t>(int64_t{y} - top, 0);
                    const int64_t x1 = std::min<int64_t>(int64_t{x} - left + pieceWidth, picture.width);
                    const int64_t y1 = std::min<int64_t>(int64_t{y} - top + pieceHeight, picture.height);
                    if (x0 >= x1) {
                        continue;
                    }
                    for (int64_t row = y0; row < y1; ++row) {
                        const auto rowStart = static_cast<std::ptrdiff_t>(row * picture.width);
                        std::fill(owner.begin() + rowStart + static_cast<std::ptrdiff_t>(x0),
                                  owner.begin() + rowStart + static_cast<std::ptrdiff_t>(x1), cell);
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

void drawMetatile(const Level& level, Bitmap& context, int32_t s, int32_t t, int32_t m, Blit operation) {
    drawMetatileAt(level, context, 0, 0, s, t, m, operation);
}

void drawMetatileAt(const Level& level, Bitmap& context, int32_t originX, int32_t originY, int32_t s,
                    int32_t t, int32_t m, Blit operation) {
    const TileDescription& d = level.description;
    if (d.sourceColumns < 1) {
        return;
    }
    const int32_t pieceWidth = pieceScreenWidth(d);
    const int32_t pieceHeight = pieceScreenHeight(d);
    // A metatile whose pieces run past the table is drawn as piece 0 throughout.
    const bool inTable = metatileInTable(d, m);
    for (int32_t r = 0; r < d.metatileRows; ++r) {
        for (int32_t c = 0; c < d.metatileColumns; ++c) {
            const int32_t piece = inTable ? level.pieceTable[metatilePieceIndex(d, m, c, r)] : 0;
            const LayoutPoint source = pieceInScaledSheet(d, piece);
            const LayoutPoint corner = pieceOnScreen(d, s, t, c, r);
            blitBlock(context, wrapSub(corner.x, originX), wrapSub(corner.y, originY), pieceWidth,
                      pieceHeight, level.sheet, source.x, source.y, operation);
        }
    }
}

bool renderMapPicture(const Level& level, Bitmap& picture, std::string& error) {
    const TileDescription& d = level.description;
    picture = Bitmap{};
    const PictureBox box = mapPictureBox(d);
    const int64_t left = box.left;
    const int64_t top = box.top;
    const int64_t width = box.width;
    const int64_t height = box.height;
    if (width < 1 || height < 1 || width > pictureSideLimit || height > pictureSideLimit ||
        width * height > picturePixelLimit) {
        error = "error: " + level.descriptionPath + ": the map picture would be " + std::to_string(width) +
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
            drawMetatileAt(level, picture, static_cast<int32_t>(left), static_cast<int32_t>(top),
                           firstMapColumn + c, r, mapCell(level, c, r), Blit::copy);
        }
    }
    return true;
}

bool renderMapPicture(Level& level, const MapPictureSettings& settings, const Bitmap& loadedSheet,
                      Bitmap& picture, std::string& error) {
    if (settings.scale > 0) {
        // Whole sheet pixels: the description's pixel scale and zoom give way to the one scale.
        TileDescription& d = level.description;
        d.pixelScaleX = d.pixelScaleY = settings.scale;
        d.zoomNumerator = d.zoomDenominator = 1;
        const int64_t sheetWidth = int64_t{loadedSheet.width} * settings.scale;
        const int64_t sheetHeight = int64_t{loadedSheet.height} * settings.scale;
        if (sheetWidth > pictureSideLimit || sheetHeight > pictureSideLimit ||
            sheetWidth * sheetHeight > picturePixelLimit) {
            error = "error: " + level.descriptionPath + ": the tile sheet at scale " +
                    std::to_string(settings.scale) + " would be " + std::to_string(sheetWidth) + " x " +
                    std::to_string(sheetHeight) + " pixels, at most " + std::to_string(pictureSideLimit) +
                    " a side and " + std::to_string(picturePixelLimit) + " in all!";
            return false;
        }
        level.sheet =
            scalePicture(loadedSheet, static_cast<int32_t>(sheetWidth), static_cast<int32_t>(sheetHeight));
    }
    if (!renderMapPicture(level, picture, error)) {
        return false;
    }
    if (settings.grid) {
        const PictureBox box = mapPictureBox(level.description);
        drawCellGrid(level, static_cast<int32_t>(box.left), static_cast<int32_t>(box.top), picture);
    }
    return true;
}
