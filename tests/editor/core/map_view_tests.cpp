// Tests of the map view: what each screen column shows, the selection inverted in map coordinates, the
// marks, and whole windows compared pixel for pixel with golden pictures.
#include "editor_test_support.h"

#include <stb/stb_image_write.h>

#include <cstdlib>
#include <sstream>

using namespace editortest;

namespace {

// The map-view layout: 1 x 1 metatiles of 8 x 8 pieces, metatile m drawn as piece m of a 4 x 4 sheet.
struct ViewDriver : EditorDriver {
    // Gives every test one map-view layout: each piece is 8 x 8 pixels, and pieceTable entries 0
    // to 15 map metatile m to piece m of a 4 x 4 sheet. Entries above 15 are left as they were.
    // The canvas starts black and is made exactly the client size that windowClientSize derives
    // from the description, so paintMapView draws over the whole canvas.
    explicit ViewDriver(const TileDescription& d, int32_t brushMask) : EditorDriver(d, brushMask) {
        editor.level.sheet = pieceSheet(8, 8, 4, 4);
        for (int32_t m = 0; m < 16; ++m) {
            editor.level.pieceTable[m] = static_cast<uint8_t>(m);
        }
        windowClientSize(d, editor.clientWidth, editor.clientHeight);
        canvas = blackCanvas(editor.clientWidth, editor.clientHeight);
    }
    Bitmap canvas;
    // The colour in the middle of screen cell (s, t), clear of every mark.
    uint32_t middle(int32_t s, int32_t t) const {
        // Offset 4 within an 8-pixel cell lands on its centre. For example, (s, t) = (2, 1) reads
        // pixel (20, 12), which is index 12 * width + 20.
        return canvas.pixels[(t * 8 + 4) * canvas.width + s * 8 + 4];
    }
    void paint() { paintMapView(editor, canvas); }
};

// A source step of 8 equal to the 8-pixel piece size puts the sheet's pieces side by side. The
// default of 3 view rows is what the selection and cursor tests rely on.
TileDescription viewDescription(int32_t viewRows = 3) {
    TileDescription d = plainDescription();
    d.viewRows = viewRows;
    d.pieceWidth = d.pieceHeight = 8;
    d.sourceColumnStepX = d.sourceRowStepY = 8;
    return d;
}

// XOR flips only the low 24 colour bits and keeps the top byte. Applying it twice gives back the
// colour; for example, 0x00102030 becomes 0x00EFDFCF.
constexpr uint32_t inverted(uint32_t colour) {
    return colour ^ 0x00FFFFFFu;
}

TEST(MapView, PaletteShowsTheMetatilesAroundTheBrushWrappingThroughTheMask) {
    struct PaletteCase {
        int32_t viewRows, brushMask, brush;
        std::vector<int32_t> rows;
    };
    // The palette centres the brush on row (viewRows - 1) / 2 and masks every neighbour. With 5
    // rows, brush 0 and mask 7, the brush sits on row 2 and the rows show -2 & 7 = 6, -1 & 7 = 7,
    // then 0, 1, 2. With mask 0 every row collapses to 0.
    const PaletteCase cases[] = {
        {5, 7, 0, {6, 7, 0, 1, 2}},
        {4, 7, 5, {4, 5, 6, 7}}, // an even height puts the brush on the upper middle row
        {4, 0, 0, {0, 0, 0, 0}},
        {5, 15, 15, {13, 14, 15, 0, 1}},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "viewRows " << c.viewRows << " brush " << c.brush);
        ViewDriver driver(viewDescription(c.viewRows), c.brushMask);
        driver.editor.state.brush = c.brush;
        driver.paint();
        for (int32_t t = 0; t < c.viewRows; ++t) {
            EXPECT_EQ(driver.middle(0, t), pieceColour(c.rows[t])) << "row " << t;
        }
        // The brush bars stand at the left and right of the brush's row, over the full height.
        const Bitmap& canvas = driver.canvas;
        // This is the top pixel of the brush's row: (5 - 1) / 2 * 8 = 16 for five rows, and (4 -
        // 1) / 2 * 8 = 8 for four.
        const int32_t brushTop = (c.viewRows - 1) / 2 * 8;
        const auto at = [&](int32_t x, int32_t y) { return canvas.pixels[y * canvas.width + x]; };
        for (const int32_t x : {0, 1, 6, 7}) { // two bars, MW / 4 = 2 wide: all outline
            EXPECT_EQ(at(x, brushTop + 4), 0u) << "x " << x;
        }
        // Pixel 2 is the first one right of the left bar, so it must still show the brush row's
        // metatile.
        EXPECT_EQ(at(2, brushTop + 4), pieceColour(c.rows[(c.viewRows - 1) / 2]));
    }
}

TEST(MapView, SelectionIsInvertedInMapCoordinatesAndTheSeparatorNever) {
    ViewDriver driver(viewDescription(), 15);
    for (int32_t i = 0; i < 48; ++i) {
        driver.editor.level.mapCells[i] = static_cast<uint8_t>(1 + i % 7);
    }
    // The selection runs from (1, 0) to (5, 1); the view shows columns 2 to 5 and rows 0 to 2.
    driver.editor.state.anchorColumn = 1;
    driver.editor.state.anchorRow = 0;
    driver.editor.state.cursorColumn = 5;
    driver.editor.state.cursorRow = 1;
    // With viewLeft 2 the view shows map columns 2 to 5, all inside the selection. With viewLeft 0
    // it shows columns 0 to 3, so column 0 lies outside it.
    for (const int32_t viewLeft : {2, 0}) {
        driver.editor.state.viewLeft = viewLeft;
        driver.paint();
        for (int32_t t = 0; t < 3; ++t) {
            // Screen column 1 is the separator: it shows piece 0 uninverted even on rows 0 and 1,
            // which the selection spans.
            EXPECT_EQ(driver.middle(1, t), pieceColour(0)) << "separator row " << t;
            for (int32_t j = 0; j < 4; ++j) {
                const int32_t column = viewLeft + j;
                const uint32_t plain = pieceColour(driver.editor.level.mapCells[t * 8 + column]);
                // Both the anchor and the cursor cell count, so the rectangle covers columns 1 to
                // 5 and rows 0 to 1 inclusive.
                const bool selected = column >= 1 && column <= 5 && t <= 1;
                EXPECT_EQ(driver.middle(j + 2, t), selected ? inverted(plain) : plain)
                    << "view " << viewLeft << " cell (" << column << ", " << t << ")";
            }
        }
    }
}

TEST(MapView, CursorBandsFrameTheTopAndBottomOfTheCursorCell) {
    ViewDriver driver(viewDescription(), 15);
    driver.editor.level.mapCells[1 * 8 + 3] = 2;
    // Map column 3 with viewLeft 1 lands on screen column 3 - 1 + 2 = 4, which gives the pixel
    // ranges below.
    driver.placeCursor(3, 1);
    driver.editor.state.viewLeft = 1;
    driver.paint();
    const Bitmap& canvas = driver.canvas;
    // Screen cell (4, 1): x 32 to 39, y 8 to 15; the bands are MH / 4 = 2 pixels high.
    const auto at = [&](int32_t x, int32_t y) { return canvas.pixels[y * canvas.width + x]; };
    for (int32_t x = 32; x < 40; ++x) {
        EXPECT_EQ(at(x, 8), 0u);
        EXPECT_EQ(at(x, 9), 0u);
        EXPECT_EQ(at(x, 14), 0u);
        EXPECT_EQ(at(x, 15), 0u);
        EXPECT_EQ(at(x, 10), inverted(pieceColour(2))); // the cell under it is selected
    }
    // Pixel x 31 belongs to screen column 3 (map cell (2, 1), still 0), so the bands do not spill
    // into the neighbouring cell.
    EXPECT_EQ(at(31, 8), pieceColour(0)); // the next cell is untouched
}

TEST(MapView, MetatilesBeyondThePieceTableDrawAsPieceZero) {
    TileDescription d = viewDescription();
    // Metatile 203 uses pieces 203 * 20 = 4060 to 4079, all inside the table. Metatile 204 would
    // need 4080 to 4099.
    d.metatileColumns = 5; // 20 pieces a metatile: metatile 204 would run past entry 4095
    d.metatileRows = 4;
    d.viewColumns = 1;
    d.viewRows = 1;
    ViewDriver driver(d, 0);
    std::fill(std::begin(driver.editor.level.pieceTable), std::end(driver.editor.level.pieceTable),
              uint8_t{3});
    for (const int32_t m : {203, 204, 255}) {
        driver.editor.level.mapCells[0] = static_cast<uint8_t>(m);
        driver.paint();
        const Bitmap& canvas = driver.canvas;
        // Map area: screen column 2, pieces 10 to 14 across; each piece shows piece 3 or piece 0.
        const uint32_t expected = inverted(pieceColour(m == 203 ? 3 : 0));
        for (int32_t c = 0; c < 5; ++c) {
            EXPECT_EQ(canvas.pixels[(2 * 8 + 4) * canvas.width + (10 + c) * 8 + 4], expected)
                << "metatile " << m << " piece " << c;
        }
    }
}

TEST(MapView, ClientSizeIsTheWholeProductDividedOnce) {
    TileDescription d = plainDescription();
    d.viewColumns = 16, d.viewRows = 12, d.mapWidth = 40, d.mapHeight = 20;
    d.metatileColumns = d.metatileRows = 2;
    d.pieceWidth = d.pieceHeight = 8;
    int32_t width = 0;
    int32_t height = 0;
    windowClientSize(d, width, height);
    // Palette and separator add two screen columns, so the width is (16 + 2) * 2 * 8 = 288 and the
    // height 12 * 2 * 8 = 192. The map's 40 x 20 size plays no part.
    EXPECT_EQ(width, 288);
    EXPECT_EQ(height, 192);

    // Zoom 2/3: pieces are drawn 5 pixels wide, yet 10 piece columns make a client 53 wide.
    d.viewColumns = 8;
    d.metatileColumns = d.metatileRows = 1;
    d.zoomNumerator = 2;
    d.zoomDenominator = 3;
    // (8 + 2) * 8 = 80 pixels scaled by 2 / 3 gives 53 when divided once. Scaling each 8-pixel
    // piece first would give 5 * 10 = 50.
    windowClientSize(d, width, height);
    EXPECT_EQ(scaleX(d, d.pieceWidth), 5);
    EXPECT_EQ(width, 53);
}

// ---- Whole windows against golden pictures ----

struct GoldenCase {
    const char* name; // the golden picture is golden/<name>.png
    const char* sheet;
    const char* description;
    const char* map;
    std::vector<HeadlessKey> keys;
};

// The fourth HeadlessKey field is always false here.
HeadlessKey key(Key pressed, bool ctrl = false, bool shift = false) {
    return HeadlessKey{pressed, ctrl, shift, false};
}

// Bits 16 to 23 of each pixel are written as the first channel, 8 to 15 as the second and 0 to 7
// as the third. The top byte is dropped, and each row is width * 3 bytes. stbi_write_png returns 0
// on failure.
bool writePng(const Bitmap& picture, const std::string& path) {
    std::vector<unsigned char> rgb;
    for (const uint32_t pixel : picture.pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(), picture.width * 3) != 0;
}

// Where the two pictures first differ, or an empty text when they are the same.
std::string firstDifference(const Bitmap& actual, const Bitmap& expected) {
    // Sizes are compared first, so the pixel loop indexes both vectors within range. A flat index
    // i is reported as (i % width, i / width), with the colours in hex.
    if (actual.width != expected.width || actual.height != expected.height) {
        std::ostringstream out;
        out << "size " << actual.width << " x " << actual.height << ", expected " << expected.width << " x "
            << expected.height;
        return out.str();
    }
    for (size_t i = 0; i < actual.pixels.size(); ++i) {
        if (actual.pixels[i] != expected.pixels[i]) {
            std::ostringstream out;
            out << "pixel (" << i % static_cast<size_t>(actual.width) << ", "
                << i / static_cast<size_t>(actual.width) << ") is " << std::hex << actual.pixels[i]
                << ", expected " << expected.pixels[i];
            return out.str();
        }
    }
    return "";
}

TEST(MapView, WindowsMatchTheirGoldenPictures) {
    const std::string examples = EXAMPLES_DIR;
    const std::string data = EDITOR_TEST_DATA;
    const GoldenCase cases[] = {
        {"forest-selection",
         "/forest.dib",
         "/forest.til",
         "/forest.map",
         {key(Key::right), key(Key::right), key(Key::right), key(Key::down), key(Key::down),
          key(Key::right, false, true), key(Key::right, false, true), key(Key::down, false, true),
          key(Key::right, true)}},
        {"forest-scrolled",
         "/forest.dib",
         "/forest.til",
         "/forest.map",
         {key(Key::end), key(Key::pageDown), key(Key::up, false, true), key(Key::left, false, true),
          key(Key::space, false, true), key(Key::home, true)}},
        {"slanted",
         "/slanted.dib",
         "/slanted.til",
         "/slanted.map",
         {key(Key::down), key(Key::down), key(Key::right), key(Key::down, true),
          key(Key::right, false, true)}},
        {"uneven-zoom",
         "/forest.dib",
         "data/descriptions/uneven.til",
         "/forest.map",
         {key(Key::right), key(Key::down), key(Key::right, false, true), key(Key::down, true)}},
        {"sheared",
         "/forest.dib",
         "data/descriptions/sheared.crlf.til",
         "/forest.map",
         {key(Key::down), key(Key::down), key(Key::right), key(Key::right, false, true),
          key(Key::down, false, true)}},
    };
    // Only UPDATE_GOLDEN=1 rewrites the golden pictures from this run. An unset variable or any
    // other value compares against them.
    const bool update =
        std::getenv("UPDATE_GOLDEN") != nullptr && std::string(std::getenv("UPDATE_GOLDEN")) == "1";
    // Paths starting with "data/" keep their slash after substr(4) and resolve under the test data
    // folder. For example, "data/descriptions/uneven.til" becomes data +
    // "/descriptions/uneven.til". All other paths are appended to the examples folder.
    const auto resolve = [&](const std::string& path) {
        return path.rfind("data/", 0) == 0 ? data + path.substr(4) : examples + path;
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        // The editor runs on a copy of the map inside a temporary folder, so the example's map
        // file stays as it was.
        writeFile(folder.file("map.map"), readFile(resolve(c.map)));
        const std::string sheet = resolve(c.sheet);
        const std::string description = resolve(c.description);
        const std::string map = folder.file("map.map");
        // EditorPaths holds c_str pointers into sheet, description and map, so those strings must
        // outlive it; they live until the end of the iteration.
        const EditorPaths paths{sheet.c_str(), description.c_str(), map.c_str()};
        const auto editor = std::make_unique<Editor>();
        ASSERT_TRUE(startMapEditor(*editor, paths, collectLine, collectLine));
        const EditorWindow window = windowWithKeys(*editor, c.keys);
        ASSERT_EQ(runStartedEditor(*editor, window.get(), collectLine), 0);
        ASSERT_NE(window, nullptr);
        const Bitmap& canvas = headlessCanvas(window.get());
        const std::string golden = data + "/golden/" + c.name + ".png";
        // In update mode the picture is written and the comparison is skipped for this case.
        if (update) {
            ASSERT_TRUE(writePng(canvas, golden)) << golden;
            continue;
        }
        Bitmap expected;
        std::string reason;
        ASSERT_TRUE(loadPicture(golden, expected, reason)) << golden << ": " << reason;
        const std::string difference = firstDifference(canvas, expected);
        // ADD_FAILURE records the mismatch without leaving the loop, so every remaining case is
        // still checked. This run's picture is saved as <name>.actual.png in the temporary
        // directory.
        if (!difference.empty()) {
            const std::string actualPath =
                (std::filesystem::temp_directory_path() / (std::string(c.name) + ".actual.png")).string();
            writePng(canvas, actualPath);
            ADD_FAILURE() << difference << " (this run's picture: " << actualPath << ")";
        }
    }
}

} // namespace
