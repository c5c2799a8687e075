// Tests of the tile description reader: the number rules, the table with its trailing zero, the brush
// mask, line ends, and the refusal of descriptions the editor cannot hold.
#include "editor_test_support.h"

#include <climits>

using namespace editortest;

namespace {

struct NumberCase {
    const char* text;
    std::vector<int32_t> numbers; // what successive reads give before end of file
};

TEST(ReadTilNumber, FollowsTheNumberRules) {
    const NumberCase cases[] = {
        {"12,34\n", {12, 34}},
        {"12 34\n5\n", {12, 5}},
        {"12;note, with a comma\n5\n", {12, 5}},
        {"007\n", {7}},
        {"-5\n+5\n 5\n7\n", {0, 0, 0, 7}},
        {"1,2,3,\n9\n", {1, 2, 3, 0, 9}},
        {"1,,2\n", {1, 0, 2}},
        {"\n# a comment line\n5\n", {0, 0, 5}},
        {"4294967295\n2147483648\n4294967301\n", {-1, INT_MIN, 5}},
        {"12\r\n34\r\n\r\n1,2,3\r\n", {12, 34, 0, 1, 2, 3}},
        {"42", {42}},
        {"7;comment to the end", {7}},
    };
    TemporaryFolder folder;
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << testing::PrintToString(std::string(c.text)));
        writeFile(folder.file("n.til"), c.text);
        TilReader reader{std::fopen(folder.file("n.til").c_str(), "r"), false};
        ASSERT_NE(reader.file, nullptr);
        for (const int32_t expected : c.numbers) {
            EXPECT_EQ(readTilNumber(reader), expected);
            EXPECT_FALSE(reader.endOfFile);
        }
        // End of file sets the flag once; from then on every read is 0.
        EXPECT_EQ(readTilNumber(reader), 0);
        EXPECT_TRUE(reader.endOfFile);
        EXPECT_EQ(readTilNumber(reader), 0);
        std::fclose(reader.file);
    }
}

struct LoadResult {
    bool ok;
    std::string error;
    std::unique_ptr<Editor> editor;
};

LoadResult loadText(const std::string& text) {
    TemporaryFolder folder;
    writeFile(folder.file("t.til"), text);
    LoadResult result{false, "", std::make_unique<Editor>()};
    result.ok = loadTileDescription(*result.editor, folder.file("t.til"), result.error);
    return result;
}

TileDescription withMetatile(int32_t columns, int32_t rows) {
    TileDescription d = plainDescription();
    d.metatileColumns = columns;
    d.metatileRows = rows;
    return d;
}

struct TableCase {
    TileDescription description;
    const char* table;
    std::vector<uint8_t> entries; // the first entries of pieceTable; the rest stay 0
    int32_t brushMask;
};

TEST(LoadTileDescription, FillsTheTableWithItsTrailingZeroAndDerivesTheBrushMask) {
    const TableCase cases[] = {
        {withMetatile(1, 1), "", {0}, 0},                                 // no table: one metatile of piece 0
        {withMetatile(2, 2), "", {0}, 0},                                 // no table: nothing counted
        {withMetatile(1, 1), "1\n2\n3\n4\n5\n", {1, 2, 3, 4, 5, 0}, 7},   // trailing zero counts: 6 metatiles
        {withMetatile(2, 1), "1,2\n3\n", {1, 2, 3, 0}, 1},                // zero completes the second
        {withMetatile(2, 2), "1,2,3,4\n5,6\n", {1, 2, 3, 4, 5, 6, 0}, 0}, // the second lacks too much
        {withMetatile(1, 1), "300\n\n7;comment\n", {44, 0, 7, 0}, 3},     // low 8 bits; blank line is 0
        {withMetatile(1, 1),
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0},
         15}, // 16 metatiles with the trailing zero
        {withMetatile(1, 1),
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0},
         31}, // 17 of them
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.table);
        const LoadResult loaded = loadText(descriptionText(c.description, c.table));
        ASSERT_TRUE(loaded.ok) << loaded.error;
        EXPECT_EQ(headerOf(loaded.editor->description), headerOf(c.description));
        EXPECT_EQ(loaded.editor->brushMask, c.brushMask);
        std::vector<uint8_t> expected(pieceTableSize, 0);
        std::copy(c.entries.begin(), c.entries.end(), expected.begin());
        EXPECT_EQ(
            std::vector<uint8_t>(std::begin(loaded.editor->pieceTable), std::end(loaded.editor->pieceTable)),
            expected);
    }
}

TEST(LoadTileDescription, FileEndingInsideTheHeaderLeavesTheRestZero) {
    const LoadResult loaded = loadText("4\n3,2");
    ASSERT_TRUE(loaded.ok);
    std::vector<int32_t> expected(tileDescriptionFieldCount, 0);
    expected[0] = 4;
    expected[1] = 3;
    expected[2] = 2;
    EXPECT_EQ(headerOf(loaded.editor->description), expected);
    EXPECT_EQ(loaded.editor->brushMask, 0);
    EXPECT_EQ(loaded.editor->pieceTable[0], 0);
}

TEST(LoadTileDescription, CarriageReturnLineEndsLoadIdentically) {
    std::string text = readFile(EXAMPLES_DIR "/forest.til");
    ASSERT_FALSE(text.empty());
    const LoadResult plain = loadText(text);
    std::string crlf;
    for (const char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const LoadResult windows = loadText(crlf);
    ASSERT_TRUE(plain.ok && windows.ok);
    EXPECT_EQ(headerOf(windows.editor->description), headerOf(plain.editor->description));
    EXPECT_EQ(windows.editor->brushMask, 7);
    EXPECT_EQ(plain.editor->brushMask, 7);
    EXPECT_EQ(std::memcmp(windows.editor->pieceTable, plain.editor->pieceTable, pieceTableSize), 0);
}

TEST(LoadTileDescription, HoldsAtMost4095TableNumbers) {
    std::string table;
    for (int i = 0; i < 4095; ++i) {
        table += std::to_string(i % 256) + "\n";
    }
    const LoadResult full = loadText(descriptionText(withMetatile(1, 1), table));
    ASSERT_TRUE(full.ok) << full.error;
    EXPECT_EQ(full.editor->brushMask, 4095);
    EXPECT_EQ(full.editor->pieceTable[4094], 4094 % 256);
    EXPECT_EQ(full.editor->pieceTable[4095], 0);

    const LoadResult over = loadText(descriptionText(withMetatile(1, 1), table + "1"));
    EXPECT_FALSE(over.ok);
    EXPECT_NE(over.error.find("more than 4095 numbers"), std::string::npos) << over.error;
}

TEST(LoadTileDescription, ReportsAFileThatCannotBeOpened) {
    Editor editor;
    editor.brushMask = 5;
    std::string error;
    EXPECT_FALSE(loadTileDescription(editor, "/nonexistent/levels/forest.til", error));
    EXPECT_EQ(error, "error: cannot open /nonexistent/levels/forest.til!");
    EXPECT_EQ(editor.brushMask, 5);
}

TEST(CheckTileDescription, RefusesWhatTheEditorCannotHoldNamingTheField) {
    struct RangeCase {
        void (*change)(TileDescription&);
        const char* message;
    };
    const RangeCase cases[] = {
        {[](TileDescription& d) { d.zoomDenominator = 0; }, "zoomDenominator is 0, at least 1"},
        {[](TileDescription& d) { d.sourceColumns = -2; }, "sourceColumns is -2, at least 1"},
        {[](TileDescription& d) { d.metatileColumns = 0; }, "metatileColumns is 0, at least 1"},
        {[](TileDescription& d) { d.metatileRows = -1; }, "metatileRows is -1, at least 1"},
        {[](TileDescription& d) { d.mapWidth = 0; }, "mapWidth is 0, at least 1"},
        {[](TileDescription& d) { d.mapHeight = -3; }, "mapHeight is -3, at least 1"},
        {[](TileDescription& d) { d.viewRows = 0; }, "viewRows is 0, at least 1"},
        {[](TileDescription& d) { d.viewColumns = 9; }, "viewColumns is 9, more than mapWidth 8"},
        {[](TileDescription& d) { d.viewRows = 7; }, "viewRows is 7, more than mapHeight 6"},
        {[](TileDescription& d) { d.mapWidth = 200, d.mapHeight = 100; },
         "mapWidth x mapHeight is 20000 cells"},
        {[](TileDescription& d) { d.mapWidth = 65536, d.mapHeight = 65536; },
         "is 4294967296 cells, at most 16384"},
        {[](TileDescription& d) { d.metatileColumns = 65, d.metatileRows = 64; },
         "is 4160 pieces, at most 4096"},
    };
    for (const RangeCase& c : cases) {
        TileDescription d = plainDescription();
        c.change(d);
        std::string error;
        EXPECT_FALSE(checkTileDescription(d, "levels/forest.til", error)) << c.message;
        EXPECT_EQ(error.rfind("error: levels/forest.til: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    TileDescription largest = plainDescription();
    largest.mapWidth = 128;
    largest.mapHeight = 128;
    largest.metatileColumns = 64;
    largest.metatileRows = 64;
    std::string error;
    EXPECT_TRUE(checkTileDescription(largest, "levels/forest.til", error)) << error;
}

} // namespace
