// The canvas operations the map view draws with: block copies from the sheet and outlined rectangles.
#include "graphics/graphics.h"

#include <algorithm>
#include <cstring>

namespace {

// Red, green and blue of a pixel inverted; the top byte stays 0.
constexpr uint32_t invertMask = 0x00FFFFFFu;

// Write count pixels of one colour.
void fillSpan(uint32_t* target, int64_t count, uint32_t colour) {
    std::fill(target, target + count, colour);
}

} // namespace

void blitBlock(Bitmap& destination, int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source,
               int32_t sourceX, int32_t sourceY, Blit operation) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // The block's rows and columns that land inside the destination, in 64-bit so no sum overflows.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, destination.width);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, destination.height);
    if (left >= right || top >= bottom) {
        return;
    }
    const bool inverted = operation == Blit::inverted;
    const uint32_t outside = inverted ? invertMask : 0u; // what a pixel beyond the sheet shows
    const int64_t span = right - left;
    // The source columns of the clipped span, and the part of them that lies on the sheet.
    const int64_t firstColumn = int64_t{sourceX} + (left - x);
    const int64_t sheetLeft = std::clamp<int64_t>(-firstColumn, 0, span);
    const int64_t sheetRight = std::clamp<int64_t>(int64_t{source.width} - firstColumn, sheetLeft, span);

    for (int64_t row = top; row < bottom; ++row) {
        uint32_t* target = destination.pixels.data() + row * destination.width + left;
        const int64_t sourceRow = int64_t{sourceY} + (row - y);
        if (sourceRow < 0 || sourceRow >= source.height || sheetLeft == sheetRight) {
            fillSpan(target, span, outside);
            continue;
        }
        fillSpan(target, sheetLeft, outside);
        const uint32_t* from = source.pixels.data() + sourceRow * source.width + firstColumn + sheetLeft;
        const int64_t count = sheetRight - sheetLeft;
        if (inverted) {
            uint32_t* to = target + sheetLeft;
            for (int64_t i = 0; i < count; ++i) {
                to[i] = from[i] ^ invertMask;
            }
        } else {
            std::memcpy(target + sheetLeft, from, static_cast<size_t>(count) * sizeof(uint32_t));
        }
        fillSpan(target + sheetRight, span - sheetRight, outside);
    }
}

void drawRectangle(Bitmap& destination, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int64_t x0 = left;
    int64_t x1 = right;
    int64_t y0 = top;
    int64_t y1 = bottom;
    if (x0 > x1) {
        std::swap(x0, x1);
    }
    if (y0 > y1) {
        std::swap(y0, y1);
    }
    if (x0 == x1 || y0 == y1) {
        return;
    }
    // The rectangle covers [x0, x1) x [y0, y1): black outline one pixel wide, white inside.
    const int64_t clipLeft = std::max<int64_t>(x0, 0);
    const int64_t clipRight = std::min<int64_t>(x1, destination.width);
    const int64_t clipTop = std::max<int64_t>(y0, 0);
    const int64_t clipBottom = std::min<int64_t>(y1, destination.height);
    if (clipLeft >= clipRight || clipTop >= clipBottom) {
        return;
    }
    const uint32_t black = 0x00000000u;
    const uint32_t white = 0x00FFFFFFu;
    for (int64_t row = clipTop; row < clipBottom; ++row) {
        uint32_t* line = destination.pixels.data() + row * destination.width;
        if (row == y0 || row == y1 - 1) {
            fillSpan(line + clipLeft, clipRight - clipLeft, black);
            continue;
        }
        // Inside rows: the white fill between the two outline columns, then the columns that are visible.
        const int64_t fillLeft = std::max(clipLeft, x0 + 1);
        const int64_t fillRight = std::min(clipRight, x1 - 1);
        if (fillLeft < fillRight) {
            fillSpan(line + fillLeft, fillRight - fillLeft, white);
        }
        if (x0 >= clipLeft) {
            line[x0] = black;
        }
        if (x1 - 1 < clipRight) {
            line[x1 - 1] = black;
        }
    }
}
