// Tests of matching a level picture against the metatiles: maprender's pictures of random maps come back as
// their maps (colours jittered within -p's reach too), foreign cells are found and, with -a, become new
// metatiles that draw the picture again, and a picture alone starts a project.
#include "editor_test_support.h"
#include "firmware_colours.h"
#include "graphics/png_file.h"
#include "mapimport.h"

#include <random>

using namespace editortest;

namespace {

// An import set up in memory: a description, its table of `numbers` entries, a sheet as its file holds it.
std::unique_ptr<MapImport> importOf(const TileDescription& d, const std::vector<uint8_t>& table,
                                    const Bitmap& sheet, const TemporaryFolder& folder) {
    // Builds in memory the import that the matcher and -a work on, with the fields a loaded
    // description would set. The description, sheet and picture paths point into the temporary
    // folder, and the description text is written there so that growing it later has a file to
    // work on. An empty Bitmap (width 0) stands for an import with no sheet yet.
    auto import = std::make_unique<MapImport>();
    // -a grows only a sheet that is a PNG file.
    if (sheet.width > 0) {
        // The sheet goes to disk before it is scaled, and sheetExists uses the same width test. A
        // sheetless import therefore has neither the file nor the flag.
        EXPECT_TRUE(writePngFile(sheet, folder.file("sheet.png")));
    }
    Level& level = import->level;
    level.description = d;
    // The table is copied into the fixed-size pieceTable array, so it must not be longer than that
    // array.
    std::copy(table.begin(), table.end(), level.pieceTable);
    // tableLength is set one past the count of numbers. The test that loads a written 12-number
    // description expects 13, which matches this.
    level.descriptionLines.tableLength = static_cast<int32_t>(table.size()) + 1;
    import->loadedSheet = sheet;
    import->sheetExists = sheet.width > 0;
    std::string reason;
    // scaleSheet turns the file's sheet into the scaled sheet the level draws with. A failure
    // shows its reason in the assertion.
    EXPECT_TRUE(scaleSheet(d, sheet, level.sheet, reason)) << reason;
    level.descriptionPath = folder.file("level.til");
    level.sheetPath = folder.file("sheet.png");
    import->picturePath = folder.file("level.png");
    std::string entries;
    // Joins the numbers with commas and ends the last one with a line feed, so {0,1,2} becomes
    // "0,1,2\n". An empty table gives an empty string.
    for (size_t i = 0; i < table.size(); ++i) {
        entries += std::to_string(table[i]) + (i + 1 == table.size() ? "\n" : ",");
    }
    writeFile(level.descriptionPath, descriptionText(d, entries));
    return import;
}

// The picture maprender draws of cells with the import's description and sheet.
Bitmap drawMap(const Level& source, const std::vector<uint8_t>& cells, const Bitmap* sheet = nullptr,
               const std::vector<uint8_t>* table = nullptr) {
    // Draws with a Level of its own, so the import's level is never changed. Only the description,
    // table, sheet and cells are filled in.
    auto editor = std::make_unique<Level>();
    editor->description = source.description;
    std::copy(std::begin(source.pieceTable), std::end(source.pieceTable), editor->pieceTable);
    // A replacement table overwrites only its first table->size() entries. Later entries keep the
    // source's numbers.
    if (table != nullptr) {
        std::copy(table->begin(), table->end(), editor->pieceTable);
    }
    std::string reason;
    // A replacement sheet is scaled with the source's description, the same way importOf scales
    // the import's own sheet.
    if (sheet != nullptr) {
        EXPECT_TRUE(scaleSheet(source.description, *sheet, editor->sheet, reason)) << reason;
    } else {
        editor->sheet = source.sheet;
    }
    // cells must not hold more entries than mapCells. Callers pass mapWidth x mapHeight entries.
    std::copy(cells.begin(), cells.end(), editor->mapCells);
    Bitmap picture;
    EXPECT_TRUE(renderMapPicture(*editor, picture, reason)) << reason;
    return picture;
}

// A random plain layout, its sheet of a few firmware colours and a table of `metatiles` metatiles.
struct RandomLevel {
    TileDescription d{};
    Bitmap sheet;
    std::vector<uint8_t> table;
    std::vector<uint8_t> cells;
};

// pick draws from an inclusive range using the caller's engine, so a fixed seed gives the same
// levels on every run.
RandomLevel randomLevel(std::mt19937& random, int32_t metatiles, const std::vector<int32_t>& colours) {
    const auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    RandomLevel level;
    TileDescription& d = level.d = plainDescription();
    d.pieceWidth = pick(1, 4);
    d.pieceHeight = pick(1, 4);
    d.pixelScaleX = pick(1, 3);
    d.pixelScaleY = pick(1, 2);
    d.metatileColumns = pick(1, 3);
    d.metatileRows = pick(1, 2);
    // Maps are at most 20 x 12 cells. The view sizes are clamped so they never exceed the map.
    d.mapWidth = pick(1, 20);
    d.mapHeight = pick(1, 12);
    d.viewColumns = std::min(d.viewColumns, d.mapWidth);
    d.viewRows = std::min(d.viewRows, d.mapHeight);
    // The sheet has eight pieces to a row, each pieceWidth right of the one before, with rows
    // pieceHeight apart. This matches the sheet size set below.
    d.sourceColumns = 8;
    d.sourceColumnStepX = d.pieceWidth;
    d.sourceRowStepY = d.pieceHeight;
    const int32_t pieces = pick(2, 24);
    level.sheet.width = 8 * d.pieceWidth;
    // Rounds the piece count up to whole rows of eight: 10 pieces give (10 + 7) / 8 = 2 rows of
    // pieceHeight pixels.
    level.sheet.height = (pieces + 7) / 8 * d.pieceHeight;
    // Each sheet pixel is a random pick from the listed colours, so two pieces, and so two
    // metatiles, can draw the same.
    for (int32_t i = 0; i < level.sheet.width * level.sheet.height; ++i) {
        level.sheet.pixels.push_back(
            firmwareColour(colours[pick(0, static_cast<int32_t>(colours.size()) - 1)]));
    }
    // Each metatile takes metatileColumns x metatileRows piece numbers, all below the piece count,
    // so every entry names a piece on the sheet.
    for (int32_t i = 0; i < metatiles * d.metatileColumns * d.metatileRows; ++i) {
        level.table.push_back(static_cast<uint8_t>(pick(0, pieces - 1)));
    }
    // Each cell gets a metatile number below metatiles.
    for (int32_t i = 0; i < d.mapWidth * d.mapHeight; ++i) {
        level.cells.push_back(static_cast<uint8_t>(pick(0, metatiles - 1)));
    }
    return level;
}

TEST(PictureMatching, MaprendersPictureOfRandomMapsGivesTheMapBack) {
    std::mt19937 random(19);
    for (int round = 0; round < 40; ++round) {
        TemporaryFolder folder;
        // The metatile count is 1 + round % 30: round 0 gives 1, round 29 gives 30, and round 30
        // wraps back to 1.
        const RandomLevel level = randomLevel(random, 1 + round % 30, {0, 6, 18, 24, 26, 3});
        const auto import = importOf(level.d, level.table, level.sheet, folder);
        const Bitmap picture = drawMap(import->level, level.cells);
        PictureMatch match;
        std::string error;
        // Default settings mean no pens and no -a, so every cell must match exactly.
        ASSERT_TRUE(matchPicture(*import, picture, MapImportSettings{}, match, error)) << error;
        ASSERT_EQ(match.unmatchedCount, 0) << round;
        // Each cell is its own metatile, or a lower one drawn the same, which a warning names.
        EXPECT_EQ(drawMap(import->level, match.cells).pixels, picture.pixels) << round;
        for (size_t i = 0; i < level.cells.size(); ++i) {
            if (match.cells[i] != level.cells[i]) {
                EXPECT_LT(match.cells[i], level.cells[i]);
                bool named = false;
                // Each look-alike group starts with the number the matcher chose for its members.
                // The cell's true metatile must appear in the group whose front is the chosen
                // number.
                for (const std::vector<int32_t>& group : match.lookAlikes) {
                    named = named || (group.front() == match.cells[i] &&
                                      std::find(group.begin(), group.end(), level.cells[i]) != group.end());
                }
                EXPECT_TRUE(named) << round << " cell " << i;
            }
        }
    }
}

TEST(PictureMatching, JitteredColoursMatchThroughThePens) {
    std::mt19937 random(7);
    const std::vector<int32_t> colours = {0, 26, 6, 18, 13};
    MapImportSettings settings;
    // The listed colours become the pens in order, with penCount counting them.
    for (const int32_t colour : colours) {
        settings.penColours[settings.penCount++] = colour;
    }
    for (int round = 0; round < 10; ++round) {
        TemporaryFolder folder;
        // Twelve metatiles drawn only in the five colours that are also the pens.
        RandomLevel level = randomLevel(random, 12, colours);
        // Distinct drawings, so the map comes back exactly.
        for (int32_t m = 0;
             m * level.d.metatileColumns * level.d.metatileRows < static_cast<int32_t>(level.table.size());
             ++m) {
            // Sets metatile m's first piece to piece m, so metatiles 0 to 11 begin with pieces 0
            // to 11.
            level.table[static_cast<size_t>(m * level.d.metatileColumns * level.d.metatileRows)] =
                static_cast<uint8_t>(m);
        }
        // Twelve pieces need two rows of eight, so the sheet is made at least 2 pieces high. Any
        // new pixels are 0x808080.
        level.sheet.height = std::max(level.sheet.height, 2 * level.d.pieceHeight);
        level.sheet.pixels.resize(static_cast<size_t>(level.sheet.width * level.sheet.height), 0x808080u);
        for (int32_t p = 0; p < 12; ++p) { // each piece's first pixel differs from every other piece's
            // Index of piece p's top-left pixel: piece row p/8 and piece column p%8, so p = 9
            // gives pieceHeight * width + pieceWidth. XOR with p/5+1 (1, 2 or 3) tells apart
            // pieces that share p%5, such as 0, 5 and 10.
            level.sheet.pixels[static_cast<size_t>(p / 8 * level.d.pieceHeight * level.sheet.width +
                                                   p % 8 * level.d.pieceWidth)] =
                firmwareColour(colours[static_cast<size_t>(p % 5)]) ^ static_cast<uint32_t>(p / 5 + 1);
        }
        const auto import = importOf(level.d, level.table, level.sheet, folder);
        Bitmap picture = drawMap(import->level, level.cells);
        // Each channel at shifts 0, 8 and 16 moves by up to 40 either way and is then clamped, so
        // 250 + 30 stays 255 and 10 - 30 becomes 0.
        for (uint32_t& pixel : picture.pixels) {
            for (int shift = 0; shift <= 16; shift += 8) {
                const int32_t channel = static_cast<int32_t>(pixel >> shift & 255) +
                                        std::uniform_int_distribution<int32_t>(-40, 40)(random);
                pixel = (pixel & ~(255u << shift)) | static_cast<uint32_t>(std::clamp(channel, 0, 255))
                                                         << shift;
            }
        }
        PictureMatch match;
        std::string error;
        // With the pens set, every jittered cell must still match.
        ASSERT_TRUE(matchPicture(*import, picture, settings, match, error)) << error;
        EXPECT_EQ(match.unmatchedCount, 0) << round;
        PictureMatch plain;
        ASSERT_TRUE(matchPicture(*import, picture, MapImportSettings{}, plain, error)) << error;
        // Without pens, the same picture must leave at least one cell unmatched. This shows the
        // pens are what made the match work.
        EXPECT_GT(plain.unmatchedCount, 0) << round;
        for (size_t i = 0; i < level.cells.size(); ++i) {
            const bool alike = !match.lookAlikes.empty();
            EXPECT_TRUE(match.cells[i] == level.cells[i] || alike) << round << " cell " << i;
        }
    }
}

// The forest-like level of the tests below: 2 x 2 pieces of 2 x 2 sheet pixels, drawn at 2 x 1.
struct SmallLevel {
    // A cell is a metatile of 2 x 2 pieces of 2 x 2 sheet pixels drawn at 2 x 1, so it is 8 x 4
    // picture pixels. The tests address cell (c,r) at picture (8c, 4r).
    TileDescription d = plainDescription();
    Bitmap sheet = pieceSheet(2, 2, 4, 2);
    // Metatile 0 is pieces 0 to 3, metatile 1 is pieces 4 to 7, and metatile 2 is piece 1 four
    // times.
    std::vector<uint8_t> table = {0, 1, 2, 3, 4, 5, 6, 7, 1, 1, 1, 1};
    std::vector<uint8_t> cells;
    SmallLevel() {
        d.pixelScaleX = 2;
        d.metatileColumns = d.metatileRows = 2;
        for (int32_t i = 0; i < d.mapWidth * d.mapHeight; ++i) {
            // Cells cycle through metatiles 0, 1 and 2.
            cells.push_back(static_cast<uint8_t>(i % 3));
        }
    }
};

TEST(PictureMatching, AForeignCellIsListedAndWithAddBecomesOneNewMetatile) {
    TemporaryFolder folder;
    const SmallLevel level;
    const auto import = importOf(level.d, level.table, level.sheet, folder);
    Bitmap picture = drawMap(import->level, level.cells);
    // Cell (4,3) is metatile 1 (pieces 4 to 7); three of its sheet pixels (two picture pixels each) change,
    // in pieces 4 and 7.
    const int32_t left = 4 * 8;
    // Cell row 3 times 4 picture pixels.
    const int32_t top = 3 * 4;
    // Each change covers a pixel and its right neighbour, which is one sheet pixel at x scale 2.
    // Points (0,0) and (2,1) fall in the cell's top-left piece (picture x 0 to 3, y 0 to 1), and
    // (6,3) falls in its bottom-right piece.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{2, 1}, std::pair{6, 3}}) {
        picture.pixels[static_cast<size_t>((top + y) * picture.width + left + x)] = 0x123456u;
        picture.pixels[static_cast<size_t>((top + y) * picture.width + left + x + 1)] = 0x123456u;
    }
    PictureMatch match;
    std::string error;
    ASSERT_TRUE(matchPicture(*import, picture, MapImportSettings{}, match, error)) << error;
    EXPECT_EQ(match.unmatchedCount, 1);
    ASSERT_EQ(match.listed.size(), 1u);
    EXPECT_EQ(match.listed[0].column, 4);
    EXPECT_EQ(match.listed[0].row, 3);
    EXPECT_EQ(match.listed[0].nearest, 1);
    // These counts are in sheet pixels: 3 changed out of the cell's 4 pieces x 4 pixels = 16.
    EXPECT_EQ(match.listed[0].differing, 3);
    EXPECT_EQ(match.listed[0].pixels, 16);
    const Bitmap overlay = overlayPicture(*import, picture, match);
    // The overlay is checked at three points: a changed pixel, the unchanged pixel (1,1) inside
    // the foreign cell, and the pixel just left of the cell, which must keep the picture's colour.
    EXPECT_EQ(overlay.pixels[static_cast<size_t>(top * picture.width + left)], 0xFF00FFu);
    EXPECT_EQ(overlay.pixels[static_cast<size_t>((top + 1) * picture.width + left + 1)], 0xFFFFFFu);
    EXPECT_EQ(overlay.pixels[static_cast<size_t>(top * picture.width + left - 1)],
              picture.pixels[static_cast<size_t>(top * picture.width + left - 1)]);

    MapImportSettings settings;
    settings.addMissing = true;
    AddedMetatiles added;
    ASSERT_TRUE(addMissingMetatiles(*import, picture, settings, match, added, error)) << error;
    // The new metatile gets number 3, the next after the table's three, and one cell uses it.
    EXPECT_EQ(added.numbers, std::vector<int32_t>{3});
    EXPECT_EQ(added.uses, std::vector<int32_t>{1});
    EXPECT_EQ(added.newPieces, 2); // the pieces left as they were are shared
    EXPECT_EQ(match.cells[3 * 8 + 4], 3);
    // The grown sheet and table draw the picture again; the sheet grew by one row of pieces.
    EXPECT_EQ(added.sheet.width, 8);
    // The sheet grows from 4 to 6 pixel rows: the new pieces 8 and 9 start a third row of
    // 2-pixel-high pieces.
    EXPECT_EQ(added.sheet.height, 6);
    std::vector<uint8_t> table = level.table;
    const std::string text(added.description.begin(), added.description.end());
    // The last 47 characters are the table's last line and the new entry. Pieces 8 and 9 replace 4
    // and 7, pieces 5 and 6 are kept, and a note follows the ';'.
    EXPECT_EQ(text.substr(text.size() - 47), "1,1,1,1\n8,5,6,9;metatile 3: added by mapimport\n");
    for (const uint8_t piece : {uint8_t{8}, uint8_t{5}, uint8_t{6}, uint8_t{9}}) {
        // The table is extended by hand with the new entry so that drawMap can redraw using the
        // grown sheet.
        table.push_back(piece);
    }
    EXPECT_EQ(drawMap(import->level, match.cells, &added.sheet, &table).pixels, picture.pixels);
}

TEST(PictureMatching, APictureAloneWithAnEmptyTableStartsAProject) {
    TemporaryFolder folder;
    const SmallLevel level;
    const auto source = importOf(level.d, level.table, level.sheet, folder);
    const Bitmap picture = drawMap(source->level, level.cells);
    // Same description, but an empty table and no sheet. Nothing can match, so all 8 x 6 = 48
    // cells of the 64 x 24 picture are unmatched.
    const auto import = importOf(level.d, {}, Bitmap{}, folder);
    PictureMatch match;
    std::string error;
    ASSERT_TRUE(matchPicture(*import, picture, MapImportSettings{}, match, error)) << error;
    EXPECT_EQ(match.unmatchedCount, level.d.mapWidth * level.d.mapHeight);
    MapImportSettings settings;
    settings.addMissing = true;
    AddedMetatiles added;
    ASSERT_TRUE(addMissingMetatiles(*import, picture, settings, match, added, error)) << error;
    // The picture's three different drawings become metatiles 0, 1 and 2.
    EXPECT_EQ(added.numbers, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(added.newPieces, 8); // metatile 2 is piece 1 four times
    auto project = std::make_unique<Level>();
    writeFile(folder.file("new.til"), std::string(added.description.begin(), added.description.end()));
    // The written description loads as a project of its own. 13 is 12 numbers plus one, matching
    // the tableLength rule in importOf.
    ASSERT_TRUE(loadTileDescription(*project, folder.file("new.til"), error)) << error;
    EXPECT_EQ(project->descriptionLines.tableLength, 13);
    // No table is passed, so drawMap uses the project's loaded table with the new sheet.
    EXPECT_EQ(drawMap(*project, match.cells, &added.sheet).pixels, picture.pixels);
}

TEST(PictureMatching, NewPiecesFillOnlyTheEmptySlotsOfASharedSheet) {
    // The table uses pieces 0 to 7; another description drew pieces 8 and 9; slots 10 to 15 hold the
    // background, the sheet's most frequent colour. The foreign cell's two new pieces must skip 8 and 9
    // and the plain slot 10, and the sheet must not grow.
    TemporaryFolder folder;
    const SmallLevel level;
    const uint32_t background = 0x000080u;
    // This sheet is 8 x 8, sixteen 2 x 2 slots numbered y/2*4 + x/2. Pixel rows 4 to 7 hold slots
    // 8 to 15.
    Bitmap sheet = pieceSheet(2, 2, 4, 4);
    for (int32_t y = 4; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            // Only y 4 to 5 and x 0 to 3 get a checker pattern, which is slots 8 and 9. Every
            // other pixel in those rows is background.
            const bool drawn = y < 6 && x < 4 && (x + y) % 2 == 0;
            sheet.pixels[static_cast<size_t>(y * 8 + x)] = drawn ? 0xFFFF00u : background;
        }
    }
    const auto import = importOf(level.d, level.table, sheet, folder);
    Bitmap picture = drawMap(import->level, level.cells);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{6, 3}}) {
        // The changes hit the same cell (4,3), at picture (32,12), but only its top-left and
        // bottom-right pieces, so two pieces are new.
        picture.pixels[static_cast<size_t>((12 + y) * picture.width + 32 + x)] = 0x123456u;
        picture.pixels[static_cast<size_t>((12 + y) * picture.width + 32 + x + 1)] = 0x123456u;
    }
    PictureMatch match;
    std::string error;
    ASSERT_TRUE(matchPicture(*import, picture, MapImportSettings{}, match, error)) << error;
    MapImportSettings settings;
    settings.addMissing = true;
    AddedMetatiles added;
    ASSERT_TRUE(addMissingMetatiles(*import, picture, settings, match, added, error)) << error;
    EXPECT_EQ(added.newPieces, 2);
    const std::string text(added.description.begin(), added.description.end());
    // Pieces 4 and 7 become 11 and 12. The 41 characters are "11,5,6,12" plus the note.
    EXPECT_EQ(text.substr(text.size() - 41), "11,5,6,12;metatile 3: added by mapimport\n");
    EXPECT_EQ(added.sheet.width, 8);
    // The sheet is still 8 x 8: the new pieces went into slots that already existed.
    EXPECT_EQ(added.sheet.height, 8);
    // Every pixel outside slots 11 and 12 is as it was: the other description's pieces are untouched.
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const int32_t slot = y / 2 * 4 + x / 2;
            if (slot != 11 && slot != 12) {
                EXPECT_EQ(added.sheet.pixels[static_cast<size_t>(y * 8 + x)],
                          sheet.pixels[static_cast<size_t>(y * 8 + x)])
                    << x << "," << y;
            }
        }
    }
    std::vector<uint8_t> table = level.table;
    table.insert(table.end(), {11, 5, 6, 12});
    EXPECT_EQ(drawMap(import->level, match.cells, &added.sheet, &table).pixels, picture.pixels);
    // No sheet palette and no -p: the sheet is written by its colours.
    EXPECT_TRUE(added.palette.empty());
}

TEST(PictureMatching, FromNothingMetatileZeroIsTheMostFrequentCellAndPensGiveThePalette) {
    TemporaryFolder folder;
    SmallLevel level;
    // The first cell is metatile 1, most cells metatile 2.
    for (size_t i = 0; i < level.cells.size(); ++i) {
        // Of the 48 cells, cell 0 is metatile 1, the nine cells 5, 10, ..., 45 are metatile 0, and
        // the other 38 are metatile 2.
        level.cells[i] = i == 0 ? 1 : i % 5 == 0 ? 0 : 2;
    }
    std::vector<int32_t> pens = {0, 2, 6, 9, 11, 13, 18, 20, 24, 26};
    for (uint32_t& pixel : level.sheet.pixels) {
        // Every sheet pixel becomes the firmware colour of pens[value % 10], so the picture holds
        // only pen colours.
        pixel = firmwareColour(pens[pixel % pens.size()]);
    }
    const auto source = importOf(level.d, level.table, level.sheet, folder);
    const Bitmap picture = drawMap(source->level, level.cells);
    const auto import = importOf(level.d, {}, Bitmap{}, folder);
    MapImportSettings settings;
    settings.addMissing = true;
    // The pens are reversed, so the check below ties palette entry n to the pen set in position n,
    // here pens[n] after the reversal.
    std::reverse(pens.begin(), pens.end());
    std::copy(pens.begin(), pens.end(), settings.penColours);
    settings.penCount = static_cast<int32_t>(pens.size());
    PictureMatch match;
    AddedMetatiles added;
    std::string error;
    ASSERT_TRUE(matchPicture(*import, picture, settings, match, error)) << error;
    ASSERT_TRUE(addMissingMetatiles(*import, picture, settings, match, added, error)) << error;
    // The drawing with 38 cells becomes metatile 0. In this case the other two follow in the order
    // they first occur: cell 0's drawing (1 use) becomes 1 and cell 5's (9 uses) becomes 2.
    EXPECT_EQ(added.uses, (std::vector<int32_t>{38, 1, 9}));
    EXPECT_EQ(match.cells[0], 1);
    EXPECT_EQ(match.cells[1], 0);
    EXPECT_EQ(match.cells[5], 2);
    // Palette entry n is pen n; every pixel is its pen.
    ASSERT_EQ(added.palette.size(), pens.size());
    for (size_t n = 0; n < pens.size(); ++n) {
        EXPECT_EQ(added.palette[n], firmwareColour(pens[n]));
    }
    ASSERT_EQ(added.indices.size(), added.sheet.pixels.size());
    for (size_t i = 0; i < added.indices.size(); ++i) {
        // indices holds one palette index per sheet pixel, and each must point to that pixel's
        // colour.
        EXPECT_EQ(added.palette[added.indices[i]], added.sheet.pixels[i]);
    }
}

TEST(PictureMatching, RefusesOtherLayoutsSizesScalesAndSheets) {
    TemporaryFolder folder;
    SmallLevel level;
    const auto import = importOf(level.d, level.table, level.sheet, folder);
    Bitmap picture = drawMap(import->level, level.cells);
    PictureMatch match;
    std::string error;
    // Halving the width gives 32 x 24 against the 64 x 24 drawing. The error quotes both sizes.
    Bitmap half = scalePicture(picture, picture.width / 2, picture.height);
    EXPECT_FALSE(matchPicture(*import, half, MapImportSettings{}, match, error));
    EXPECT_EQ(error, "error: " + import->picturePath + " is 32 x 24 pixels, but the map of " +
                         import->level.descriptionPath +
                         " is drawn 64 x 24 at its scale and zoom; -s 1 fits it!");
    import->level.description.screenRowStepX = 1;
    // screenRowStepX 1 makes the steps 1, 0, 1, 1. It is set back afterwards so the later checks
    // reach their own refusals.
    EXPECT_FALSE(matchPicture(*import, picture, MapImportSettings{}, match, error));
    EXPECT_NE(
        error.find("only the plain layout can be imported (screen steps 1, 0, 0, 1: each cell's metatile "
                   "covers its own rectangle), this one has 1, 0, 1, 1"),
        std::string::npos)
        << error;
    import->level.description.screenRowStepX = 0;
    picture.pixels[0] = 0x010203u;
    // Matching still succeeds with one changed pixel. Only -a below refuses the split block.
    ASSERT_TRUE(matchPicture(*import, picture, MapImportSettings{}, match, error)) << error;
    MapImportSettings settings;
    settings.addMissing = true;
    AddedMetatiles added;
    // A sheet pixel of two picture pixels of different colours cannot become one sheet pixel.
    EXPECT_FALSE(addMissingMetatiles(*import, picture, settings, match, added, error));
    EXPECT_NE(error.find("cell (0,0) is not made of whole 2 x 1 blocks of one colour"), std::string::npos)
        << error;
    // Giving pixel 1 the same colour makes the 2 x 1 block whole again, so the next call gets past
    // that check to the sheet's file name.
    picture.pixels[1] = 0x010203u;
    import->level.sheetPath = folder.file("sheet.bmp");
    EXPECT_FALSE(addMissingMetatiles(*import, picture, settings, match, added, error));
    EXPECT_NE(error.find("sheet.bmp is not a PNG file"), std::string::npos) << error;
    import->level.sheetPath = folder.file("sheet.png");
    import->level.description.zoomNumerator = 3;
    import->level.description.zoomDenominator = 2;
    // With zoom 3/2 the scale is not whole.
    EXPECT_FALSE(addMissingMetatiles(*import, picture, settings, match, added, error));
    EXPECT_NE(error.find("-a needs a whole scale"), std::string::npos) << error;
}

TEST(DescriptionLines, NewEntriesFollowTheTableHoweverTheFileEnds) {
    TemporaryFolder folder;
    TileDescription d = plainDescription();
    d.metatileColumns = 2;
    const struct {
        std::string table;
        std::vector<uint8_t> before; // the table's numbers, as mapimport counts them
        std::string after;           // the lines that end the file and stay at its end
    } cases[] = {
        {"", {}, ""},
        {"1,2\n", {1, 2}, ""},
        {"1,2;grass", {1, 2}, ""},
        {"1,2", {1, 2}, ""},
        {"1,2,", {1, 2}, ""},
        {"1,2,3\n", {1, 2, 3}, ""}, // a short metatile, completed with piece 0
        // Blank and comment lines that end the file (an editor's extra line feed) are no metatile.
        {"1,2\n\n; the end\n", {1, 2}, "\n; the end\n"},
        {"1,2\n;grass\n3,4\n\n", {1, 2, 0, 3, 4}, "\n"},
        {"\n", {}, "\n"},
    };
    // Every case runs once with LF line endings and once with CRLF.
    for (const bool crlf : {false, true}) {
        for (const auto& test : cases) {
            std::string text = descriptionText(d, test.table);
            std::string after = test.after;
            for (std::string* lines : {&text, &after}) {
                // Puts a \r before every \n of both text and after. Searching on from at + 2 skips
                // the pair just made. When crlf is false the loop body never runs.
                for (size_t at = lines->find('\n'); crlf && at != std::string::npos;
                     at = lines->find('\n', at + 2)) {
                    lines->insert(at, "\r");
                }
            }
            writeFile(folder.file("table.til"), text);
            auto before = std::make_unique<Level>();
            std::string error;
            ASSERT_TRUE(loadTileDescription(*before, folder.file("table.til"), error)) << error;
            const int32_t numbers = tableNumbers(*before);
            ASSERT_EQ(numbers, static_cast<int32_t>(test.before.size())) << test.table;
            const std::vector<uint8_t> file(text.begin(), text.end());
            // The arguments are the file's bytes, its count of numbers, the last line holding
            // numbers, 2 (as d.metatileColumns), (numbers + 1) / 2, and the four pieces of the new
            // entry. (numbers + 1) / 2 is the count of metatiles with a partial one counted whole:
            // 3 numbers give 2.
            const std::vector<uint8_t> grown = appendMetatileLines(
                file, numbers, before->descriptionLines.lastNumberLine, 2, (numbers + 1) / 2, {7, 8, 9, 10});
            const std::string grownText(grown.begin(), grown.end());
            // Everything before the closing lines is kept byte for byte, and those closing lines
            // stay at the end.
            ASSERT_EQ(grownText.substr(0, text.size() - after.size()),
                      text.substr(0, text.size() - after.size()))
                << test.table;
            EXPECT_EQ(grownText.substr(grownText.size() - after.size()), after) << test.table;
            writeFile(folder.file("grown.til"), grownText);
            auto editor = std::make_unique<Level>();
            ASSERT_TRUE(loadTileDescription(*editor, folder.file("grown.til"), error)) << error;
            std::vector<uint8_t> expected = test.before;
            // The expected table is the old numbers padded with 0 to whole metatiles of 2, then 7,
            // 8, 9, 10. For example, "1,2\n;grass\n3,4\n\n" gives 1,2,0,3,4,0,7,8,9,10.
            expected.resize((expected.size() + 1) / 2 * 2, 0);
            expected.insert(expected.end(), {7, 8, 9, 10});
            EXPECT_EQ(tableNumbers(*editor), static_cast<int32_t>(expected.size())) << test.table;
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), editor->pieceTable)) << test.table;
            // With CRLF, the first line feed must come right after a carriage return. With LF,
            // there must be no carriage return at all.
            EXPECT_EQ(grownText.find(crlf ? "\n" : "\r"),
                      crlf ? grownText.find("\r\n") + 1 : std::string::npos);
        }
    }
}

} // namespace
