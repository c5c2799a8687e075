// Tests of the canvas operations and of scaling: clipping on every side, inverted copies, pixels beyond
// the sheet, rectangle outlines, and the exact nearest-neighbour rule.
#include "graphics/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

namespace {

// The value is neither 0 nor 0x00FFFFFF and its low byte differs from the 0x5A every numbered
// pixel ends in, so letters() and the comparisons can tell untouched pixels from black, white or
// copied ones.
constexpr uint32_t marker = 0x00123456u; // what the destination holds where nothing was drawn

Bitmap filled(int32_t width, int32_t height, uint32_t colour) {
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // The pixel count is multiplied in size_t, so a large width times height does not overflow 32
    // bits before the vector is sized; pixels are stored row by row, top row first.
    bitmap.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
    return bitmap;
}

// A sheet whose every pixel is different, so a pixel from the wrong place shows.
Bitmap numberedSheet(int32_t width, int32_t height) {
    Bitmap sheet = filled(width, height, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Each pixel packs x + 1 from bit 20 up, y + 1 from bit 8 up and 0x5A in the low byte;
            // for example x = 1, y = 2 gives 0x200000 + 0x300 + 0x5A = 0x20035A. The column can be
            // read back as (pixel >> 20) - 1 while x + 1 stays below 4096, and no pixel is ever 0.
            sheet.pixels[static_cast<size_t>(y * width + x)] = 0x00100000u * static_cast<uint32_t>(x + 1) +
                                                               0x00000100u * static_cast<uint32_t>(y + 1) +
                                                               0x5Au;
        }
    }
    return sheet;
}

uint32_t at(const Bitmap& bitmap, int64_t x, int64_t y) {
    // The index is computed in 64 bits, so y * width cannot overflow; nothing checks the bounds,
    // so callers pass coordinates inside the bitmap.
    return bitmap.pixels[static_cast<size_t>(y * bitmap.width + x)];
}

// The block copy pixel by pixel, as its definition reads; the fast one must agree with it everywhere.
Bitmap slowBlit(Bitmap destination, int64_t x, int64_t y, int64_t width, int64_t height, const Bitmap& source,
                int64_t sourceX, int64_t sourceY, Blit operation) {
    // The destination is taken by value and returned, so the caller's bitmap stays as it was and
    // the fast and slow results can be compared whole.
    for (int64_t row = 0; row < height; ++row) {
        for (int64_t column = 0; column < width; ++column) {
            const int64_t tx = x + column;
            const int64_t ty = y + row;
            // Target pixels outside the destination are skipped, not wrapped, which is what
            // clipping means for the fast copy too.
            if (tx < 0 || ty < 0 || tx >= destination.width || ty >= destination.height) {
                continue;
            }
            const int64_t sx = sourceX + column;
            const int64_t sy = sourceY + row;
            const bool onSheet = sx >= 0 && sy >= 0 && sx < source.width && sy < source.height;
            // Source pixels outside the sheet read as black (0); inverted they become 0x00FFFFFF,
            // white, with the top byte still 0.
            uint32_t pixel = onSheet ? at(source, sx, sy) : 0u;
            if (operation == Blit::inverted) {
                pixel ^= 0x00FFFFFFu;
            }
            destination.pixels[static_cast<size_t>(ty * destination.width + tx)] = pixel;
        }
    }
    return destination;
}

// A picture as rows of letters: '.' untouched, '#' black, 'o' white.
std::vector<std::string> letters(const Bitmap& bitmap) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < bitmap.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < bitmap.width; ++x) {
            const uint32_t pixel = at(bitmap, x, y);
            row += pixel == marker ? '.' : pixel == 0 ? '#' : pixel == 0x00FFFFFFu ? 'o' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(BlitBlock, CopiesTheBlockPlainAndInverted) {
    const Bitmap sheet = numberedSheet(4, 3);
    Bitmap plain = filled(5, 4, marker);
    // A 2 x 2 block from sheet (1,1) lands at (2,1), so canvas (3,2) must hold sheet (2,2); the
    // three marker checks cover the pixels just left of, right of and below the block.
    blitBlock(plain, 2, 1, 2, 2, sheet, 1, 1, Blit::copy);
    EXPECT_EQ(at(plain, 2, 1), at(sheet, 1, 1));
    EXPECT_EQ(at(plain, 3, 1), at(sheet, 2, 1));
    EXPECT_EQ(at(plain, 2, 2), at(sheet, 1, 2));
    EXPECT_EQ(at(plain, 3, 2), at(sheet, 2, 2));
    EXPECT_EQ(at(plain, 1, 1), marker);
    EXPECT_EQ(at(plain, 4, 2), marker);
    EXPECT_EQ(at(plain, 2, 3), marker);

    Bitmap inverted = filled(5, 4, marker);
    blitBlock(inverted, 2, 1, 2, 2, sheet, 1, 1, Blit::inverted);
    EXPECT_EQ(at(inverted, 3, 2), at(sheet, 2, 2) ^ 0x00FFFFFFu);
    // The numbered 4 x 3 sheet has x + 1 at most 4, so its top byte is 0, and XOR with 0x00FFFFFF
    // leaves it at 0.
    EXPECT_EQ(at(inverted, 3, 2) >> 24, 0u); // the top byte stays 0
}

TEST(BlitBlock, ReadsBlackBeyondTheSheetAndWhiteWhenInverted) {
    const Bitmap sheet = numberedSheet(2, 2);
    Bitmap canvas = filled(3, 3, marker);
    // Only canvas (0,0) maps onto the 2 x 2 sheet (at (1,1)); canvas (1,0) reads sheet (2,1), past
    // the width, and canvas (0,2) reads sheet (1,3), past the height, so both are black.
    blitBlock(canvas, 0, 0, 3, 3, sheet, 1, 1, Blit::copy);
    EXPECT_EQ(at(canvas, 0, 0), at(sheet, 1, 1));
    EXPECT_EQ(at(canvas, 1, 0), 0u);
    EXPECT_EQ(at(canvas, 0, 2), 0u);
    // Source columns -5 to -3 are all left of the sheet, so every pixel reads black and inverts to
    // white.
    blitBlock(canvas, 0, 0, 3, 3, sheet, -5, 0, Blit::inverted);
    EXPECT_EQ(letters(canvas), (std::vector<std::string>{"ooo", "ooo", "ooo"}));
}

TEST(BlitBlock, ClipsOnEverySideAndAgreesWithThePixelByPixelCopy) {
    const Bitmap sheet = numberedSheet(5, 4);
    struct Case {
        const char* what;
        int32_t x, y, width, height, sourceX, sourceY;
    };
    const Case cases[] = {
        {"inside", 1, 1, 3, 2, 0, 0},
        {"past the left edge", -2, 1, 4, 2, 0, 0},
        {"past the right edge", 6, 1, 4, 2, 1, 1},
        {"past the top edge", 2, -2, 3, 4, 0, 0},
        {"past the bottom edge", 2, 4, 3, 4, 0, 0},
        {"past every edge", -3, -3, 20, 20, 0, 0},
        {"wholly left", -5, 0, 5, 5, 0, 0},
        {"wholly below", 0, 6, 5, 5, 0, 0},
        {"source left of the sheet", 0, 0, 4, 2, -2, 1},
        {"source right of the sheet", 0, 0, 4, 2, 3, 1},
        {"source above the sheet", 0, 0, 3, 4, 1, -2},
        {"source below the sheet", 0, 0, 3, 4, 1, 2},
        {"source around the sheet", -1, -1, 9, 8, -2, -2},
        {"source wholly off the sheet", 0, 0, 3, 3, 40, 0},
        {"source and destination clipped together", -2, -1, 6, 5, -1, 2},
        {"zero width", 1, 1, 0, 3, 0, 0},
        {"negative height", 1, 1, 3, -1, 0, 0},
        {"far corners that overflow 32 bits", INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX, 0, 0},
        {"block from far left", INT32_MIN, 0, INT32_MAX, 3, 0, 0},
        {"block from far left reaching in", -INT32_MAX + 2, 0, INT32_MAX, 3, INT32_MAX - 4, 0},
        {"source at the far end", 0, 0, 3, 3, INT32_MAX - 1, INT32_MIN},
    };
    for (const Blit operation : {Blit::copy, Blit::inverted}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (operation == Blit::copy ? ", plain" : ", inverted"));
            // The 8 x 6 destination is larger than the 5 x 4 sheet, so reads from beyond the sheet
            // show up as black or white instead of being hidden by the destination's edge.
            Bitmap fast = filled(8, 6, marker);
            blitBlock(fast, c.x, c.y, c.width, c.height, sheet, c.sourceX, c.sourceY, operation);
            // The reference loops over the visible part only, so huge blocks stay cheap.
            const int64_t skipX = std::max<int64_t>(0, -int64_t{c.x} - 1);
            const int64_t skipY = std::max<int64_t>(0, -int64_t{c.y} - 1);
            // Clamping to 40 rows and columns is harmless: starting at -1 or later, 40 pixels
            // already pass the 8 x 6 destination.
            const Bitmap slow = slowBlit(filled(8, 6, marker), int64_t{c.x} + skipX, int64_t{c.y} + skipY,
                                         std::min<int64_t>(int64_t{c.width} - skipX, 40),
                                         std::min<int64_t>(int64_t{c.height} - skipY, 40), sheet,
                                         int64_t{c.sourceX} + skipX, int64_t{c.sourceY} + skipY, operation);
            // Comparing whole pixel vectors also checks that nothing outside the clipped block was
            // written.
            EXPECT_EQ(fast.pixels, slow.pixels);
        }
    }
}

TEST(DrawRectangle, DrawsABlackOutlineAroundAWhiteInside) {
    Bitmap canvas = filled(7, 5, marker);
    // The outline covers columns 1 to 5 and rows 1 to 4, so right and bottom are exclusive: a
    // right of 6 leaves column 6 untouched.
    drawRectangle(canvas, 1, 1, 6, 5);
    EXPECT_EQ(letters(canvas), (std::vector<std::string>{
                                   ".......",
                                   ".#####.",
                                   ".#ooo#.",
                                   ".#ooo#.",
                                   ".#####.",
                               }));
}

TEST(DrawRectangle, SwapsCornersGivenTheWrongWayRound) {
    Bitmap expected = filled(7, 5, marker);
    drawRectangle(expected, 1, 1, 6, 5);
    for (const auto& [left, top, right, bottom] :
         std::vector<std::array<int32_t, 4>>{{6, 1, 1, 5}, {1, 5, 6, 1}, {6, 5, 1, 1}}) {
        Bitmap canvas = filled(7, 5, marker);
        drawRectangle(canvas, left, top, right, bottom);
        EXPECT_EQ(canvas.pixels, expected.pixels) << left << ", " << top << ", " << right << ", " << bottom;
    }
}

TEST(DrawRectangle, ThinRectanglesAreAllOutlineAndEmptyOnesDrawNothing) {
    Bitmap canvas = filled(6, 4, marker);
    // A rectangle one or two pixels across has no inside, so every pixel of it is black.
    // Zero-wide, zero-high and single-point rectangles leave their pixels as markers.
    drawRectangle(canvas, 0, 0, 1, 3); // one pixel wide
    drawRectangle(canvas, 2, 0, 4, 4); // two pixels wide
    drawRectangle(canvas, 5, 1, 5, 4); // zero wide
    drawRectangle(canvas, 0, 3, 2, 3); // zero high
    drawRectangle(canvas, 4, 2, 4, 2); // a point
    EXPECT_EQ(letters(canvas), (std::vector<std::string>{
                                   "#.##..",
                                   "#.##..",
                                   "#.##..",
                                   "..##..",
                               }));
}

TEST(DrawRectangle, IsClippedToTheCanvasWithoutOverflow) {
    // Each rectangle drawn on a canvas with a margin of 3 on every side, then cut back, is the reference.
    struct Case {
        int32_t left, top, right, bottom;
    };
    const Case cases[] = {
        {-2, 1, 3, 4},  {4, 1, 9, 4},   {1, -2, 4, 3}, {1, 3, 4, 8},  {-1, -1, 7, 6},
        {-3, -3, 0, 0}, {-1, -1, 0, 0}, {6, 5, 8, 8},  {-2, 0, 0, 5}, {5, 2, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + ", " + std::to_string(c.top) + ", " + std::to_string(c.right) +
                     ", " + std::to_string(c.bottom));
        // The reference is built on a 12 x 11 canvas, 3 pixels larger on every side, so every
        // rectangle in the cases fits whole; its middle 6 x 5 is then cut out with blitBlock,
        // which the tests above check.
        Bitmap canvas = filled(6, 5, marker);
        drawRectangle(canvas, c.left, c.top, c.right, c.bottom);
        Bitmap large = filled(12, 11, marker);
        drawRectangle(large, c.left + 3, c.top + 3, c.right + 3, c.bottom + 3);
        Bitmap cut = filled(6, 5, marker);
        // An edge that lies off the small canvas must not be drawn at the canvas border; for
        // example in {-2, 1, 3, 4} column 0 is inside the rectangle and must stay white.
        blitBlock(cut, 0, 0, 6, 5, large, 3, 3, Blit::copy);
        EXPECT_EQ(canvas.pixels, cut.pixels);
    }
    // Edges at the far ends of the 32-bit range: the canvas lies in the inside or on the outline.
    Bitmap canvas = filled(3, 2, marker);
    // Both edges are billions of pixels away, so every canvas pixel is inside and white; the width
    // of the rectangle overflows 32 bits.
    drawRectangle(canvas, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    EXPECT_EQ(letters(canvas), (std::vector<std::string>{"ooo", "ooo"}));
    // Swapped to left INT32_MIN and right INT32_MAX, the rectangle is one row high (row 1 only),
    // so that row is all outline; row 0 keeps the white from before.
    drawRectangle(canvas, INT32_MAX, 1, INT32_MIN, 2);
    EXPECT_EQ(letters(canvas), (std::vector<std::string>{"ooo", "###"}));
    drawRectangle(canvas, 1, INT32_MIN, INT32_MAX, INT32_MAX);
    // Column 1 is now the left edge, so it is black in both rows. Canvas (2,1) lies inside the new
    // rectangle and turns from black back to white, while (0,1) is left of it and keeps the
    // earlier black.
    EXPECT_EQ(letters(canvas), (std::vector<std::string>{"o#o", "##o"}));
}

// The source columns (or rows) that a scaled row samples, read back from the scaled picture.
std::vector<int32_t> sampledColumns(const Bitmap& scaled, int32_t sourceWidth) {
    std::vector<int32_t> columns;
    for (int32_t x = 0; x < scaled.width; ++x) {
        // This only works on row 0 of a scaled numberedSheet, where the bits from 20 up hold
        // source column + 1.
        columns.push_back(static_cast<int32_t>((at(scaled, x, 0) >> 20) - 1));
        EXPECT_LT(columns.back(), sourceWidth);
    }
    return columns;
}

TEST(ScalePicture, TakesTheNearestPixelByTheExactRule) {
    const Bitmap source = numberedSheet(3, 2);
    const Bitmap wider = scalePicture(source, 7, 1);
    // Destination column c samples c * 3 / 7, rounded down: 0, 0, 0 (6/7), 1 (9/7), 1 (12/7), 2
    // (15/7), 2 (18/7).
    EXPECT_EQ(sampledColumns(wider, 3), (std::vector<int32_t>{0, 0, 0, 1, 1, 2, 2}));
    const Bitmap narrower = scalePicture(numberedSheet(5, 1), 2, 1);
    // Column 1 of 2 samples 1 * 5 / 2 = 2, rounded down, not column 3.
    EXPECT_EQ(sampledColumns(narrower, 5), (std::vector<int32_t>{0, 2}));
    const Bitmap same = scalePicture(source, 3, 2);
    EXPECT_EQ(same.pixels, source.pixels);
    const Bitmap onePixel = scalePicture(source, 1, 1);
    EXPECT_EQ(onePixel.pixels, std::vector<uint32_t>{at(source, 0, 0)});
    const Bitmap fromOnePixel = scalePicture(numberedSheet(1, 1), 4, 3);
    EXPECT_EQ(fromOnePixel.pixels, std::vector<uint32_t>(12, at(numberedSheet(1, 1), 0, 0)));
}

TEST(ScalePicture, ScalesASheetByTwoAndOneAndAHalf) {
    // A 128 x 64 sheet with wide pixels and zoom 3/2 becomes 384 x 96.
    const Bitmap source = numberedSheet(128, 64);
    // The sampled source pixel is x * 128 / 384 = x / 3 across and y * 64 / 96 = y * 2 / 3 down,
    // which is what the loop compares against.
    const Bitmap scaled = scalePicture(source, 384, 96);
    ASSERT_EQ(scaled.width, 384);
    ASSERT_EQ(scaled.height, 96);
    for (int32_t y = 0; y < 96; ++y) {
        for (int32_t x = 0; x < 384; ++x) {
            // ASSERT ends the test at the first wrong pixel, so one error does not print tens of
            // thousands of failures.
            ASSERT_EQ(at(scaled, x, y), at(source, x / 3, y * 2 / 3)) << x << ", " << y;
        }
    }
}

TEST(ScalePicture, WorksIn64BitsWhereTheProductsPass32) {
    // 60000 x 65535 does not fit in 32 bits; column 60000 of 65535 must sample source column 60000.
    Bitmap source = filled(65535, 1, 0);
    for (int32_t x = 0; x < source.width; ++x) {
        // Each pixel holds its own column number, so a scaled pixel shows directly which column it
        // sampled.
        source.pixels[static_cast<size_t>(x)] = static_cast<uint32_t>(x);
    }
    const Bitmap scaled = scalePicture(source, 65534, 1);
    // The product 60000 * 65535 is about 3.9e9, beyond 32 bits. Computed in 64 bits, 60000 * 65535
    // / 65534 rounds down to 60000.
    EXPECT_EQ(scaled.pixels[60000], 60000u);
    // cppcheck-suppress constStatement ; cppcheck takes the cast in the macro for an unused access
    EXPECT_EQ(scaled.pixels[65533], static_cast<uint32_t>(int64_t{65533} * 65535 / 65534));
}

TEST(ScalePicture, GivesEmptyOrBlackBitmapsAtTheEdges) {
    const Bitmap source = numberedSheet(3, 2);
    for (const auto& [width, height] : std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {5, 0}, {-1, 3}}) {
        // A width or height of zero or less gives an empty bitmap with no pixels, whatever the
        // source.
        const Bitmap scaled = scalePicture(source, width, height);
        EXPECT_EQ(scaled.width, 0);
        EXPECT_EQ(scaled.height, 0);
        EXPECT_TRUE(scaled.pixels.empty());
    }
    const Bitmap fromNothing = scalePicture(Bitmap{}, 4, 2);
    EXPECT_EQ(fromNothing.width, 4);
    // Scaling an empty source still gives the requested size, filled with black.
    EXPECT_EQ(fromNothing.pixels, std::vector<uint32_t>(8, 0u));
}

} // namespace
