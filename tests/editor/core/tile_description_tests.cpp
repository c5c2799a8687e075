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

// Each case gets a fresh file and reader. A comma or a line end ends a number, and whatever
// follows a space or ';' on that line is skipped, so "12 34\n5\n" gives 12 then 5. A trailing
// comma gives an empty number, 0. A line that starts with a sign, a space or '#' gives one 0.
// Values wrap modulo 2^32 into int32_t, so 4294967301 reads as 4294967301 - 4294967296 = 5 and
// 2147483648 as INT_MIN.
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
        // The reader is the open file and the end-of-file flag, which must start false; the case
        // closes the file itself once its reads are done.
        TilReader reader{std::fopen(folder.file("n.til").c_str(), "r"), false};
        ASSERT_NE(reader.file, nullptr);
        for (const int32_t expected : c.numbers) {
            EXPECT_EQ(readTilNumber(reader), expected);
            // The flag stays false through the last number, even one like "42" that ends the file
            // with no line end.
            EXPECT_FALSE(reader.endOfFile);
        }
        // End of file sets the flag once; from then on every read is 0.
        EXPECT_EQ(readTilNumber(reader), 0);
        EXPECT_TRUE(reader.endOfFile);
        // A second read past the end still gives 0 and leaves the flag set.
        EXPECT_EQ(readTilNumber(reader), 0);
        std::fclose(reader.file);
    }
}

// What loadText hands back: whether the load succeeded, its error text, and the editor whose level
// was filled, so the level can be inspected after loadText returns.
struct LoadResult {
    bool ok;
    std::string error;
    std::unique_ptr<Editor> editor;
};

// Writes text as t.til in a temporary folder local to this call and loads it into a new editor's
// level; that file name is why the warnings below are matched from "t.til line N" on.
LoadResult loadText(const std::string& text) {
    TemporaryFolder folder;
    writeFile(folder.file("t.til"), text);
    // ok starts false and is set only from loadTileDescription's own result.
    LoadResult result{false, "", std::make_unique<Editor>()};
    result.ok = loadTileDescription(result.editor->level, folder.file("t.til"), result.error);
    return result;
}

// The plain description with only the metatile size changed, so the table cases differ in nothing
// else.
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
    // The mask follows the count of whole metatiles, trailing zero included, rounded up to a power
    // of two, minus one: 6 whole metatiles give 8 - 1 = 7, 17 give 32 - 1 = 31, and 0 or 1 give 0.
    int32_t brushMask;
};

// Table numbers keep only their low 8 bits, so 300 becomes 300 - 256 = 44. An incomplete metatile
// is not counted: for 2 x 2 metatiles, "1,2,3,4\n5,6\n" plus the trailing zero holds 7 entries,
// one whole metatile with three entries over, so the mask is 0.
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
        // The table text comes after the header, so the header must read back unchanged whatever
        // the table holds.
        EXPECT_EQ(headerOf(loaded.editor->level.description), headerOf(c.description));
        EXPECT_EQ(loaded.editor->level.brushMask, c.brushMask);
        // Every entry past the case's prefix, up to pieceTableSize, must be 0.
        std::vector<uint8_t> expected(pieceTableSize, 0);
        std::copy(c.entries.begin(), c.entries.end(), expected.begin());
        EXPECT_EQ(std::vector<uint8_t>(std::begin(loaded.editor->level.pieceTable),
                                       std::end(loaded.editor->level.pieceTable)),
                  expected);
    }
}

// Loading does not refuse zero fields: a file that stops after three fields still loads. Every
// later field, the table and the brush mask stay 0, and refusing such values is left to
// checkTileDescription.
TEST(LoadTileDescription, FileEndingInsideTheHeaderLeavesTheRestZero) {
    const LoadResult loaded = loadText("4\n3,2");
    ASSERT_TRUE(loaded.ok);
    std::vector<int32_t> expected(tileDescriptionFieldCount, 0);
    expected[0] = 4;
    expected[1] = 3;
    expected[2] = 2;
    EXPECT_EQ(headerOf(loaded.editor->level.description), expected);
    EXPECT_EQ(loaded.editor->level.brushMask, 0);
    EXPECT_EQ(loaded.editor->level.pieceTable[0], 0);
}

TEST(LoadTileDescription, CarriageReturnLineEndsLoadIdentically) {
    std::string text = readFile(EXAMPLES_DIR "/forest.til");
    ASSERT_FALSE(text.empty());
    const LoadResult plain = loadText(text);
    std::string crlf;
    // Every '\n' of the forest example becomes "\r\n"; nothing else changes.
    for (const char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const LoadResult windows = loadText(crlf);
    ASSERT_TRUE(plain.ok && windows.ok);
    EXPECT_EQ(headerOf(windows.editor->level.description), headerOf(plain.editor->level.description));
    // Both masks are checked against 7, so two loads that both came out empty cannot pass the
    // comparison.
    EXPECT_EQ(windows.editor->level.brushMask, 7);
    EXPECT_EQ(plain.editor->level.brushMask, 7);
    EXPECT_EQ(std::memcmp(windows.editor->level.pieceTable, plain.editor->level.pieceTable, pieceTableSize),
              0);
}

// 4095 numbers plus the trailing zero make 4096 one-piece metatiles, giving mask 4095 with the
// zero in pieceTable[4095]. A 4096th number, even one on a last line with no line end, is refused.
TEST(LoadTileDescription, HoldsAtMost4095TableNumbers) {
    std::string table;
    for (int i = 0; i < 4095; ++i) {
        table += std::to_string(i % 256) + "\n";
    }
    const LoadResult full = loadText(descriptionText(withMetatile(1, 1), table));
    ASSERT_TRUE(full.ok) << full.error;
    EXPECT_EQ(full.editor->level.brushMask, 4095);
    EXPECT_EQ(full.editor->level.pieceTable[4094], 4094 % 256);
    EXPECT_EQ(full.editor->level.pieceTable[4095], 0);

    const LoadResult over = loadText(descriptionText(withMetatile(1, 1), table + "1"));
    EXPECT_FALSE(over.ok);
    EXPECT_NE(over.error.find("more than 4095 numbers"), std::string::npos) << over.error;
}

TEST(LoadTileDescription, SkipsAByteOrderMarkAtTheStartOnly) {
    const std::string text = descriptionText(plainDescription(), "1\n2\n");
    const LoadResult plain = loadText(text);
    const LoadResult marked = loadText("\xEF\xBB\xBF" + text);
    ASSERT_TRUE(plain.ok && marked.ok);
    EXPECT_EQ(headerOf(marked.editor->level.description), headerOf(plain.editor->level.description));
    EXPECT_EQ(std::memcmp(marked.editor->level.pieceTable, plain.editor->level.pieceTable, pieceTableSize),
              0);
    EXPECT_EQ(marked.editor->level.descriptionLines.header[0], 1);

    // Anything else that starts with the mark's first byte is a comment line, one 0 as before; a mark
    // further on is not skipped.
    const NumberCase cases[] = {
        {"\xEF\xBB\xBF"
         "12,3\n",
         {12, 3}},
        {"\xEF\xBB"
         "12\n5\n",
         {0, 5}},
        {"\xEF"
         "12\n5\n",
         {0, 5}},
        {"\xEF\n5\n", {0, 5}},
        {"\xEF\xBB\n5\n", {0, 5}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF", {0}},
        {"5\n\xEF\xBB\xBF"
         "6\n7\n",
         {5, 0, 7}},
    };
    // These cases reuse NumberCase but check the flag only at the end, not after each number. A
    // bare mark gives no number at all, while its first byte alone gives one 0.
    TemporaryFolder folder;
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        writeFile(folder.file("m.til"), c.text);
        TilReader reader{std::fopen(folder.file("m.til").c_str(), "r"), false};
        ASSERT_NE(reader.file, nullptr);
        for (const int32_t expected : c.numbers) {
            EXPECT_EQ(readTilNumber(reader), expected);
        }
        EXPECT_EQ(readTilNumber(reader), 0);
        EXPECT_TRUE(reader.endOfFile);
        std::fclose(reader.file);
    }
}

TEST(LoadTileDescription, KeepsTheLineOfEveryNumber) {
    // A comment line, then the header two numbers a line, then a table with a blank line.
    std::string text = "# a level\n";
    const std::vector<int32_t> fields = headerOf(plainDescription());
    // With the comment line taking field 0, field k >= 1 lands on line (k + 3) / 2 in integer
    // division, so field 27 is on (27 + 3) / 2 = 15. The second number on that line is left over
    // and begins the table.
    for (int32_t i = 0; i < tileDescriptionFieldCount; i += 2) {
        text += std::to_string(fields[i]) + "," + std::to_string(fields[i + 1]) + "\n";
    }
    const LoadResult loaded = loadText(text + "1,2\n\n3");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const TileDescriptionLines& lines = loaded.editor->level.descriptionLines;
    // The comment line itself is the first field, 0.
    EXPECT_EQ(loaded.editor->level.description.viewColumns, 0);
    EXPECT_EQ(lines.header[0], 1);
    EXPECT_EQ(lines.header[1], 2);
    EXPECT_EQ(lines.header[2], 2);
    EXPECT_EQ(lines.header[27], 15);
    // The header's last pair left one number over for the table, then 1, 2, the blank line, 3 and the
    // trailing zero read at the end.
    EXPECT_EQ(lines.tableLength, 6);
    EXPECT_EQ(std::vector<int32_t>(lines.table, lines.table + 6),
              (std::vector<int32_t>{15, 16, 16, 17, 18, 0}));

    const LoadResult shortFile = loadText("4\n3,2");
    EXPECT_EQ(shortFile.editor->level.descriptionLines.header[2], 2);
    EXPECT_EQ(shortFile.editor->level.descriptionLines.header[3], 0); // past the last line
}

TEST(LoadTileDescription, WarnsWhenTheTableIsNotAWholeNumberOfMetatiles) {
    struct WarningCase {
        int32_t columns, rows;
        const char* table;
        const char* warning; // "" for none
    };
    const WarningCase cases[] = {
        {2, 2, "1,2,3,4\n5,6,7,8\n", ""},
        {2, 2, "1,2,3,4\n5,6,7,8", ""},
        {1, 1, "1\n2\n\n", ""},
        {2, 2, "", ""},
        {2, 2, "1,2,3,4\n5,6\n",
         "line 30: the metatile table holds 6 numbers, not a whole number of metatiles of 4"},
        {2, 2, "1,2,3,4\n5,6,7\n", "line 30: the metatile table holds 7 numbers"},
        {2, 1, "1,2\n3,4\n\n", ""}, // an editor's extra line feed makes no metatile
        {2, 1, "1,2\n3\n;end\n",
         "line 30: the metatile table holds 3 numbers, not a whole number of metatiles of 2 "
         "pieces (blank and comment lines count as one each)"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.table);
        const LoadResult loaded = loadText(descriptionText(withMetatile(c.columns, c.rows), c.table));
        ASSERT_TRUE(loaded.ok) << loaded.error;
        // An empty expected warning means none. warnings[0] is streamed only when the expectation
        // fails, that is, only when there is a warning to show.
        if (*c.warning == '\0') {
            EXPECT_TRUE(loaded.editor->level.warnings.empty()) << loaded.editor->level.warnings[0];
            continue;
        }
        ASSERT_EQ(loaded.editor->level.warnings.size(), 1u);
        const std::string& warning = loaded.editor->level.warnings[0];
        EXPECT_EQ(warning.rfind("warning: ", 0), 0u) << warning;
        // The warning carries the temporary folder's full path to t.til, so it is matched only
        // from "t.til" on.
        EXPECT_NE(warning.find("t.til " + std::string(c.warning)), std::string::npos) << warning;
    }
}

TEST(LoadTileDescription, WarnsAboutNumbersThatAreNotReadAsTheyLook) {
    // Each warning names the first place and counts the others; "" for a table read as it looks.
    struct SlipCase {
        std::string text; // after a header of one number a line
        int32_t columns;
        std::vector<std::string> warnings;
    };
    const std::string shifts = " and counts as 0 in the metatile table, which shifts every metatile after it";
    const std::string spaces = ", counts (separate numbers with commas)";
    const SlipCase cases[] = {
        {"1,2\n3,4;a comment after the numbers\n5 ;and one after a space\n6\n", 2, {}},
        {"1,2\n3,4\n\n\n", 2, {}}, // blank lines at the end shift nothing
        {"1,2\n\n3,4\n",
         2,
         {"t.til line 30 is blank" + shifts,
          "t.til line 31: the metatile table holds 5 numbers, not a whole number of metatiles of 2"}},
        {"1,2\n; trees\n3\n;\n4,5\n \r\n",
         1,
         {"t.til line 30 is a comment" + shifts + "; 1 other blank, comment or empty number does too"}},
        {"1,2,\n3,4\n",
         1,
         {"t.til line 29 holds an empty number (a comma at the line's start or end, or two in "
          "a row)" +
          shifts}},
        {"24 25 26 27;spikes\n1\n2\t3\n",
         1,
         {"t.til line 29 holds numbers separated by spaces: only the first, 24" + spaces +
          "; 1 other line does too"}},
    };
    for (const SlipCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const LoadResult loaded = loadText(descriptionText(withMetatile(c.columns, 1), c.text));
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_EQ(loaded.editor->level.warnings.size(), c.warnings.size())
            << testing::PrintToString(loaded.editor->level.warnings);
        for (size_t i = 0; i < c.warnings.size(); ++i) {
            const std::string& warning = loaded.editor->level.warnings[i];
            EXPECT_EQ(warning.rfind("warning: ", 0), 0u) << warning;
            EXPECT_NE(warning.find(c.warnings[i]), std::string::npos) << warning;
        }
    }

    // In the header: a comment line shifts every field, spaced numbers hide the later ones.
    const std::string valid = descriptionText(plainDescription(), "");
    const LoadResult commented = loadText("# level 1\n" + valid);
    ASSERT_EQ(commented.editor->level.warnings.size(), 1u);
    EXPECT_NE(
        commented.editor->level.warnings[0].find(
            "t.til line 1 is a comment and counts as 0 in the header, which shifts every field after it"),
        std::string::npos)
        << commented.editor->level.warnings[0];
    // This text may give more than one warning, so any_of looks for the spacing warning among
    // them.
    const LoadResult spaced = loadText("8 6\n" + valid);
    const std::string expected = "t.til line 1 holds numbers separated by spaces: only the first, 8" + spaces;
    EXPECT_TRUE(std::any_of(spaced.editor->level.warnings.begin(), spaced.editor->level.warnings.end(),
                            [&](const std::string& w) { return w.find(expected) != std::string::npos; }))
        << testing::PrintToString(spaced.editor->level.warnings);

    // The examples read as they look.
    for (const char* example : {"/forest.til", "/slanted.til"}) {
        EXPECT_TRUE(loadText(readFile(std::string(EXAMPLES_DIR) + example)).editor->level.warnings.empty())
            << example;
    }
}

// Piece n lies at sourceOriginX + 2 * (n % 4), 2 * (n / 4). Piece 8 at 0,4 is wholly below the
// sheet. With origin 1, piece 3 at 7,0 reaches column 8. With origin 0x7fffffff, piece 1 wraps:
// 2147483647 + 2 - 4294967296 = -2147483647.
TEST(LoadTileDescription, WarnsOnceAboutPiecesOutsideTheSheet) {
    struct SheetCase {
        const char* table;
        int32_t originX;
        const char* warning; // "" for none
    };
    // Pieces 2 x 2, four to a row of an 8 x 4 sheet: pieces 0 to 7 lie on it.
    const SheetCase cases[] = {
        {"0\n7\n3\n", 0, ""},
        {"0\n8\n9\n8\n", 0,
         "t.til line 30: piece 8 at 0,4 (2 x 2) lies outside the 8 x 4 sheet and is drawn black there; 1 "
         "other "
         "piece does too"},
        {"1\n3\n", 1, "t.til line 30: piece 3 at 7,0 (2 x 2) lies partly outside the 8 x 4 sheet"},
        {"1\n", 0x7fffffff, "t.til line 29: piece 1 at -2147483647,0"}, // wraps as the drawing does
        {"\n", -1, "t.til line 29: piece 0 at -1,0 (2 x 2) lies partly outside"},
        {"2\n", 0, ""}, // the trailing zero, piece 0, lies on the sheet
    };
    // In "0\n8\n9\n8\n" piece 8 is used twice and piece 9 once, yet the warning counts 1 other
    // piece, so each piece is named or counted once however often the table uses it.
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.table);
        TileDescription d = plainDescription();
        d.sourceOriginX = c.originX;
        LoadResult loaded = loadText(descriptionText(d, c.table));
        ASSERT_TRUE(loaded.ok) << loaded.error;
        // The warning must begin with "warning: t.til", so the full path loadText used is replaced
        // before the check.
        loaded.editor->level.descriptionPath = "t.til";
        // The sheet's size is passed directly, so no sheet file is read.
        warnAboutPiecesOutsideTheSheet(loaded.editor->level, 8, 4);
        if (*c.warning == '\0') {
            EXPECT_TRUE(loaded.editor->level.warnings.empty()) << loaded.editor->level.warnings[0];
            continue;
        }
        ASSERT_EQ(loaded.editor->level.warnings.size(), 1u);
        EXPECT_EQ(loaded.editor->level.warnings[0].rfind("warning: " + std::string(c.warning), 0), 0u)
            << loaded.editor->level.warnings[0];
    }
}

// A missing folder is named as the cause.
TEST(LoadTileDescription, ReportsAFileThatCannotBeOpened) {
    Editor editor;
    editor.level.brushMask = 5;
    std::string error;
    EXPECT_FALSE(loadTileDescription(editor.level, "/nonexistent/levels/forest.til", error));
    EXPECT_EQ(
        error,
        "error: cannot open /nonexistent/levels/forest.til!\nits folder /nonexistent/levels is not there");
    // The brush mask is still the 5 set before the failed load.
    EXPECT_EQ(editor.level.brushMask, 5);
}

// Each case breaks one field of the plain description, whose map is 8 x 6. The error starts with
// the given path and names the field with its bound. 65536 x 65536 is reported as 4294967296
// cells, a product past 32 bits given exactly.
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
    // 128 x 128 = 16384 cells and 64 x 64 = 4096 pieces are accepted, so both limits are
    // inclusive.
    TileDescription largest = plainDescription();
    largest.mapWidth = 128;
    largest.mapHeight = 128;
    largest.metatileColumns = 64;
    largest.metatileRows = 64;
    std::string error;
    EXPECT_TRUE(checkTileDescription(largest, "levels/forest.til", error)) << error;
}

TEST(CheckTileDescription, NamesTheLineOfTheRefusedField) {
    // A header slip: zoomNumerator's line left out moves every later field up one place.
    std::string slipped = descriptionText(plainDescription(), "");
    slipped.erase(slipped.find("1;zoomNumerator\n"), std::string("1;zoomNumerator\n").size());
    const std::string valid = descriptionText(plainDescription(), "");
    struct Case {
        std::string text;
        const char* error;
    };
    // Passing descriptionLines adds the field's line to the error and says when that line is blank
    // or a comment. In "4\n3,1,1,1\n1,8" the seven numbers fill fields 0 to 6, so mapHeight is
    // read after the last line.
    const Case cases[] = {
        {slipped, "error: levels/forest.til line 21: sourceColumns is 0, at least 1!"},
        {"\n" + valid,
         "error: levels/forest.til line 1 is blank and counts as 0: viewColumns is 0, at least 1!"},
        {"; my level\n" + valid,
         "error: levels/forest.til line 1 is a comment and counts as 0: viewColumns is 0, at least 1!"},
        {"\xEF\xBB\xBF"
         "4\n0;viewRows\n",
         "error: levels/forest.til line 2: viewRows is 0, at least 1!"},
        {"4\n3,1,1,1\n1,8", "error: levels/forest.til, past its last line: mapHeight is 0, at least 1!"},
        {"9\n" + valid.substr(valid.find('\n') + 1),
         "error: levels/forest.til line 1: viewColumns is 9, more than mapWidth 8 (line 7)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TemporaryFolder folder;
        const std::string path = folder.file("forest.til");
        writeFile(path, c.text);
        auto editor = std::make_unique<Editor>();
        std::string error;
        // Loading accepts every one of these texts; only the check refuses them.
        ASSERT_TRUE(loadTileDescription(editor->level, path, error)) << error;
        EXPECT_FALSE(checkTileDescription(editor->level.description, "levels/forest.til", error,
                                          &editor->level.descriptionLines));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
