// Tests of the whole-map picture: its extent in plain, slanted and left-leaning layouts, where each cell
// lands, overlaps covered in paint order, agreement with the map area, and pictures too large to make.
#include "editor_test_support.h"

using namespace editortest;

namespace {

// An 8 x 6 map of 1 x 1 metatiles, pieces 2 x 2 pixels, cell i holding metatile i mod 16 (piece m).
struct PictureDriver : EditorDriver {
    explicit PictureDriver(int32_t rowX = 0, int32_t rowY = 1, int32_t columnY = 0)
        : EditorDriver(layout(rowX, rowY, columnY)) {
        editor.level.sheet = pieceSheet(2, 2, 4, 4);
        for (int32_t m = 0; m < 16; ++m) {
            editor.level.pieceTable[m] = static_cast<uint8_t>(m);
        }
        for (int32_t i = 0; i < 48; ++i) {
            editor.level.mapCells[i] = static_cast<uint8_t>(i % 16);
        }
    }
    static TileDescription layout(int32_t rowX, int32_t rowY, int32_t columnY) {
        TileDescription d = plainDescription();
        d.screenRowStepX = rowX;
        d.screenRowStepY = rowY;
        d.screenColumnStepY = columnY;
        return d;
    }
    Bitmap render() {
        Bitmap picture;
        std::string error;
        EXPECT_TRUE(renderMapPicture(editor.level, picture, error)) << error;
        return picture;
    }
};

uint32_t pixelAt(const Bitmap& picture, int32_t x, int32_t y) {
    return picture.pixels[static_cast<size_t>(y * picture.width + x)];
}

TEST(MapPicture, CoversEveryPieceOfEveryCellShiftedToStartAtTheCorner) {
    struct Case {
        const char* layout;
        int32_t rowX, rowY, columnY;
        int32_t width, height;
        // Where the top-left pixel of map cell (c, r) lands, for two cells.
        int32_t c1, r1, x1, y1, c2, r2, x2, y2;
        int32_t blackX, blackY; // a pixel no piece covers, -1 if there is none
    };
    const Case cases[] = {
        {"plain", 0, 1, 0, 16, 12, 0, 0, 0, 0, 7, 5, 14, 10, -1, -1},
        {"leaning right", 1, 1, 0, 26, 12, 0, 0, 0, 0, 7, 5, 24, 10, 0, 2},
        {"leaning left", -1, 1, 0, 26, 12, 0, 5, 0, 10, 7, 0, 24, 0, 0, 0},
        {"stairs down", 0, 1, 1, 16, 26, 0, 0, 0, 0, 7, 5, 14, 24, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        PictureDriver driver(c.rowX, c.rowY, c.columnY);
        const Bitmap picture = driver.render();
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        EXPECT_EQ(pixelAt(picture, c.x1, c.y1), pieceColour((c.r1 * 8 + c.c1) % 16));
        EXPECT_EQ(pixelAt(picture, c.x2 + 1, c.y2 + 1), pieceColour((c.r2 * 8 + c.c2) % 16));
        if (c.blackX >= 0) {
            EXPECT_EQ(pixelAt(picture, c.blackX, c.blackY), 0u);
        }
    }
}

TEST(MapPicture, OverlappingCellsAreCoveredInTheMapAreasPaintOrder) {
    // Rows stacked onto the same line, each one piece further right: cell (c, r) lands on square c + r,
    // and of the cells sharing a square the one of the later row is drawn last.
    PictureDriver driver(1, 0);
    const Bitmap picture = driver.render();
    ASSERT_EQ(picture.width, 26);
    ASSERT_EQ(picture.height, 2);
    EXPECT_EQ(pixelAt(picture, 2 * 3, 0), pieceColour(3 * 8 % 16)); // cells (3, 0), (2, 1), (1, 2), (0, 3)
    EXPECT_EQ(pixelAt(picture, 2 * 12, 0), pieceColour((5 * 8 + 7) % 16));
}

TEST(MapPicture, MatchesTheMapAreaWhereTheViewShowsTheWholeMap) {
    TileDescription d = PictureDriver::layout(0, 1, 0);
    d.viewColumns = 8;
    d.viewRows = 6;
    PictureDriver driver;
    driver.editor.level.description = d;
    windowClientSize(d, driver.editor.clientWidth, driver.editor.clientHeight);
    Bitmap canvas = blackCanvas(driver.editor.clientWidth, driver.editor.clientHeight);
    driver.placeCursor(7, 5); // inverted and marked: left out of the comparison
    paintMapView(driver.editor, canvas);
    const Bitmap picture = driver.render();
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            if (x < 14 || y < 10) {
                ASSERT_EQ(pixelAt(picture, x, y), pixelAt(canvas, x + 4, y)) << x << "," << y;
            }
        }
    }
}

TEST(MapPicture, RefusesAPictureOverTheWindowLimitsNamingTheDescription) {
    PictureDriver driver;
    driver.editor.level.descriptionPath = "levels/wide.til";
    driver.editor.level.description.pieceWidth = 2100; // 8 cells of 2100 pixels
    Bitmap picture;
    std::string error;
    EXPECT_FALSE(renderMapPicture(driver.editor.level, picture, error));
    EXPECT_EQ(error,
              "error: levels/wide.til: the map picture would be 16800 x 12 pixels, at least 1 and at most "
              "16384 a side and 67108864 in all!");
    EXPECT_TRUE(picture.pixels.empty());
}

TEST(MapPicture, AScaleOfItsOwnDrawsWholeSheetPixelsWhateverTheZoom) {
    struct Case {
        int32_t scaleX, scaleY, numerator, denominator; // the description's
        int32_t scale;                                  // the picture's
    };
    const Case cases[] = {{1, 1, 1, 1, 1}, {2, 1, 3, 2, 1}, {2, 1, 3, 2, 3}, {1, 1, 1, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaleX << " " << c.scaleY << " " << c.numerator << "/"
                                        << c.denominator << " at " << c.scale);
        PictureDriver driver;
        TileDescription& d = driver.editor.level.description;
        d.pixelScaleX = c.scaleX;
        d.pixelScaleY = c.scaleY;
        d.zoomNumerator = c.numerator;
        d.zoomDenominator = c.denominator;
        driver.editor.level.sheet =
            Bitmap{}; // the scaled sheet is not used: the picture scales the loaded one
        Bitmap picture;
        std::string error;
        ASSERT_TRUE(renderMapPicture(driver.editor.level, MapPictureSettings{c.scale, false},
                                     pieceSheet(2, 2, 4, 4), picture, error))
            << error;
        const int32_t piece = 2 * c.scale;
        ASSERT_EQ(picture.width, 8 * piece);
        ASSERT_EQ(picture.height, 6 * piece);
        for (const int32_t cell : {0, 9, 47}) {
            const int32_t x = cell % 8 * piece;
            const int32_t y = cell / 8 * piece;
            EXPECT_EQ(pixelAt(picture, x, y), pieceColour(cell % 16)) << cell;
            EXPECT_EQ(pixelAt(picture, x + piece - 1, y + piece - 1), pieceColour(cell % 16)) << cell;
        }
    }
}

TEST(MapPicture, RefusesAScaleThatMakesTheSheetTooLarge) {
    PictureDriver driver;
    driver.editor.level.descriptionPath = "levels/forest.til";
    Bitmap picture;
    std::string error;
    EXPECT_FALSE(renderMapPicture(driver.editor.level, MapPictureSettings{2000, false},
                                  pieceSheet(2, 2, 4, 4), picture, error));
    EXPECT_EQ(error,
              "error: levels/forest.til: the tile sheet at scale 2000 would be 16000 x 16000 pixels, at "
              "most 16384 a side and 67108864 in all!");
}

TEST(MapPicture, GridLinesRunWhereCellsMeetOverTheirFirstPixels) {
    // Plain: every cell's first column and row is a line, except along the picture's edges.
    PictureDriver plain;
    Bitmap picture;
    std::string error;
    ASSERT_TRUE(renderMapPicture(plain.editor.level, MapPictureSettings{0, true}, Bitmap{}, picture, error))
        << error;
    ASSERT_EQ(picture.width, 16);
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const bool line = (x > 0 && x % 2 == 0) || (y > 0 && y % 2 == 0);
            const uint32_t expected = line ? mapPictureGridColour : pieceColour((y / 2 * 8 + x / 2) % 16);
            ASSERT_EQ(pixelAt(picture, x, y), expected) << x << "," << y;
        }
    }
    // Leaning right: each row starts one piece further right. Cell (c, r) covers x 2 (c + r) to
    // 2 (c + r) + 1 and y 2 r to 2 r + 1; where a cell meets black, no line is drawn.
    PictureDriver leaning(1, 1, 0);
    ASSERT_TRUE(renderMapPicture(leaning.editor.level, MapPictureSettings{0, true}, Bitmap{}, picture, error))
        << error;
    const struct {
        int32_t x, y;
        uint32_t colour;
    } pixels[] = {
        {0, 2, 0u},                    // no cell
        {2, 2, mapPictureGridColour},  // cell (0, 1) under cell (1, 0)
        {2, 3, pieceColour(8)},        // cell (0, 1), black to its left
        {4, 3, mapPictureGridColour},  // cell (1, 1) beside cell (0, 1)
        {15, 1, pieceColour(7)},       // cell (7, 0), inside
        {16, 2, mapPictureGridColour}, // cell (7, 1) beside cell (6, 1)
        {17, 2, pieceColour(15)},      // cell (7, 1), black above it
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(pixelAt(picture, p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

} // namespace
