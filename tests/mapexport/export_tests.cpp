// mapexport's library: the cells of random maps read back through a decoder of our own for every room
// size, order and packing, the argument scan, names and the metatile table.
#include "export_cells.h"
#include "map_export.h"
#include "zx0.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Builds a level whose view is the whole map and whose metatiles are one piece each, so room sizes
// come only from the export settings; the map path "level.map" is where names such as
// level_ZX0_BYTES come from.
std::unique_ptr<Level> mapOf(int32_t width, int32_t height) {
    auto level = std::make_unique<Level>();
    level->description.mapWidth = width;
    level->description.mapHeight = height;
    level->description.viewColumns = width;
    level->description.viewRows = height;
    level->description.metatileColumns = 1;
    level->description.metatileRows = 1;
    level->mapPath = "level.map";
    level->descriptionPath = "level.til";
    return level;
}

// The cell that the bits at a position of the output hold, found the other way round: from the byte and
// the bit to the room, the place in the room and the map cell.
int32_t cellAt(const std::vector<uint8_t>& bytes, int32_t roomBytes, int32_t room, int32_t k, int32_t bits) {
    const int32_t bit = k * bits; // from the room's first byte's highest bit on
    const uint8_t byte = bytes[static_cast<size_t>(room) * roomBytes + bit / 8];
    // Bits is 1, 2, 4 or 8, so a cell never straddles two bytes. For example, with bits = 2 and k
    // = 5, bit is 10, which gives the room's second byte, a shift of 8 - 2 - 2 = 4 and a mask of
    // 3.
    return (byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
}

TEST(ExportCells, RandomMapsReadBackInEveryRoomSizeOrderAndPacking) {
    std::mt19937 random(17);
    for (int trial = 0; trial < 300; ++trial) {
        // Rooms are 1 to 9 cells on a side, and there are 1 to 6 rooms across and down; bits is
        // one of 1, 2, 4 or 8.
        const int32_t roomColumns = 1 + static_cast<int32_t>(random() % 9);
        const int32_t roomRows = 1 + static_cast<int32_t>(random() % 9);
        const int32_t across = 1 + static_cast<int32_t>(random() % 6);
        const int32_t down = 1 + static_cast<int32_t>(random() % 6);
        const int32_t bits = 1 << (random() % 4);
        const CellOrder order = random() % 2 == 0 ? CellOrder::rows : CellOrder::columns;
        auto level = mapOf(roomColumns * across, roomRows * down);
        for (int32_t cell = 0; cell < roomColumns * across * roomRows * down; ++cell) {
            // Each value is masked to fit the packing width, so a mismatch can only come from the
            // layout, never from a value being cut short.
            level->mapCells[cell] = static_cast<uint8_t>(random() & ((1u << bits) - 1));
        }
        const std::vector<uint8_t> bytes = exportCells(*level, roomColumns, roomRows, order, bits);
        // A room's size is rounded up to whole bytes. For example, a 3 x 3 room at 2 bits is 18
        // bits, which is 3 bytes, and the last 6 bits are padding.
        const int32_t roomBytes = (roomColumns * roomRows * bits + 7) / 8;
        ASSERT_EQ(bytes.size(), static_cast<size_t>(roomBytes * across * down));
        for (int32_t room = 0; room < across * down; ++room) {
            for (int32_t k = 0; k < roomColumns * roomRows; ++k) {
                // In row order, k runs along a room's row first; in column order it runs down a
                // column. For example, with 3 columns, 2 rows, column order and k = 3, the cell is
                // column 1, row 1 of the room.
                const int32_t column = (room % across) * roomColumns +
                                       (order == CellOrder::rows ? k % roomColumns : k / roomRows);
                const int32_t row =
                    (room / across) * roomRows + (order == CellOrder::rows ? k / roomColumns : k % roomRows);
                ASSERT_EQ(cellAt(bytes, roomBytes, room, k, bits),
                          level->mapCells[row * level->description.mapWidth + column])
                    << "trial " << trial << " room " << room << " cell " << k;
            }
            // The bits after a room's last cell are zero.
            for (int32_t bit = roomColumns * roomRows * bits; bit < roomBytes * 8; ++bit) {
                // Bits are counted from the most significant one, matching cellAt's shift.
                ASSERT_EQ((bytes[room * roomBytes + bit / 8] >> (7 - bit % 8)) & 1, 0);
            }
        }
    }
}

// Puts a program name in front, as argv[0] would hold. A failure that leaves error empty is a
// usage fault, and its problem text is returned with a "usage: " prefix, so every failure yields
// one string to compare.
bool scan(std::vector<const char*> arguments, ExportSettings& settings, std::string& error) {
    arguments.insert(arguments.begin(), "mapexport");
    std::string problem;
    const bool scanned =
        scanExportArguments(static_cast<int>(arguments.size()), arguments.data(), settings, error, problem);
    if (!scanned && error.empty()) {
        error = "usage: " + problem;
    }
    return scanned;
}

TEST(ExportArguments, OptionsStandAnywhereAndMatchWholeArguments) {
    ExportSettings settings;
    std::string error;
    // Options mix freely with the four positional arguments: sheet "-", description, map "-" and
    // target. "-r view" takes its size from the view, and "-t" takes no value, so "out.c" stays
    // the target.
    ASSERT_TRUE(
        scan({"-", "-f", "c", "a.til", "-r", "view", "-", "-t", "out.c", "-b", "4"}, settings, error));
    EXPECT_EQ(settings.format, ExportFormat::c);
    EXPECT_TRUE(settings.rooms && settings.roomsFromView && settings.metatiles);
    EXPECT_EQ(settings.bits, 4);
    EXPECT_EQ(settings.sheetArgument, "-");
    EXPECT_EQ(settings.descriptionArgument, "a.til");
    EXPECT_EQ(settings.targetPath, "out.c");

    ExportSettings rooms;
    // A size of the form CxR sets both room dimensions.
    ASSERT_TRUE(scan({"-r", "16x12", "s.dib", "a.til", "m.map", "out"}, rooms, error));
    EXPECT_EQ(rooms.roomColumns, 16);
    EXPECT_EQ(rooms.roomRows, 12);

    // Usage faults name the problem beside the usage line; value faults name the value.
    const std::pair<std::vector<const char*>, const char*> usage[] = {
        {{"-", "a.til", "-"}, "usage: missing the target path"},
        {{"-tc", "-", "a.til", "-", "out"}, "usage: unknown option -tc"},
        {{"-", "a.til", "-", "out", "-f"}, "usage: -f needs a value"},
        {{"-", "a", "-", "out"},
         "usage: the tile description a has no extension to derive the other paths from"}};
    // "-tc" is not read as "-t" followed by "c", and a trailing "-f" with nothing after it is a
    // usage fault rather than a value fault.
    for (const auto& [arguments, expected] : usage) {
        ExportSettings any;
        EXPECT_FALSE(scan(arguments, any, error));
        EXPECT_EQ(error, expected);
    }
    // Zero, a missing side, a trailing or upper-case separator, 65536 and a sign are all rejected,
    // and each error repeats the text it was given.
    for (const char* size : {"0x4", "4x", "x4", "4x4x", "4X4", "65536x1", "-4x4"}) {
        ExportSettings any;
        EXPECT_FALSE(scan({"-r", size, "-", "a.til", "-", "out"}, any, error)) << size;
        EXPECT_NE(error.find(size), std::string::npos) << error;
    }
}

TEST(ExportNames, DefaultNameComesFromTheMapFileAndIsCheckedLikeAGivenOne) {
    auto level = mapOf(2, 1);
    ExportSettings settings;
    settings.targetPath = "out.c";
    settings.format = ExportFormat::c;
    std::vector<ExportFile> files;
    std::string error;
    level->mapPath = "levels/3rd level.map";
    // The map stem "3rd level" comes out as map_3rd_level, so a name that starts with a digit gets
    // a prefix and a space becomes an underscore, as the expected text shows.
    ASSERT_TRUE(buildExport(*level, ExportInputs{}, settings, files, error)) << error;
    EXPECT_NE(files[0].bytes.find("const unsigned char map_3rd_level[map_3rd_level_BYTES]"),
              std::string::npos);

    level->mapPath = "levels/ld.map"; // an instruction to an assembler, a plain word to C
    ASSERT_TRUE(buildExport(*level, ExportInputs{}, settings, files, error)) << error;
    settings.format = ExportFormat::asm_;
    settings.targetPath = "out.s";
    // A name that C accepts can still fail for assembly output, because the check depends on the
    // format.
    EXPECT_FALSE(buildExport(*level, ExportInputs{}, settings, files, error));
    EXPECT_EQ(error, "error: name \"ld\" is a reserved word (from ld.map; give one with -n)!");
    // A failed build leaves no files behind, even though the earlier call filled them.
    EXPECT_TRUE(files.empty());
}

TEST(ExportMetatiles, TheTableHoldsTheMetatilesMapeditCounts) {
    // 2 x 2 metatiles and six numbers: one whole metatile, the last one short by more than one.
    auto level = mapOf(2, 1);
    level->description.metatileColumns = 2;
    level->description.metatileRows = 2;
    const uint8_t table[] = {1, 2, 3, 4, 5, 6, 0};
    std::copy(std::begin(table), std::end(table), level->pieceTable);
    level->descriptionLines.tableLength = 7;
    level->mapCells[0] = 9;
    level->mapCells[1] = 0;
    ExportSettings settings;
    settings.metatiles = true;
    settings.targetPath = "out.bin";
    std::vector<ExportFile> files;
    std::string error;
    ASSERT_TRUE(buildExport(*level, ExportInputs{}, settings, files, error)) << error;
    // The binary holds the two map cells and then the table cut down to whole metatiles: a length
    // of 7 divided by 4 pieces gives one metatile, so the bytes are 1 to 4.
    EXPECT_EQ(files[0].bytes, std::string("\x09\x00\x01\x02\x03\x04", 6));

    // No whole metatile: nothing to write a table of.
    level->descriptionLines.tableLength = 3;
    // A length of 3 is less than the 4 pieces of one metatile.
    EXPECT_FALSE(buildExport(*level, ExportInputs{}, settings, files, error));
    EXPECT_EQ(error, "error: level.til: the metatile table holds no whole metatile of 4 pieces (-t)!");
}

} // namespace

namespace {

// The bytes of a C array of the text, from its definition's line to its closing brace.
std::vector<unsigned char> cArrayBytes(const std::string& text, const std::string& definition) {
    std::vector<unsigned char> bytes;
    // If the definition is missing, at is npos, the loop never runs and the result is empty.
    // Searching from at + 1 skips the definition's own text, and each byte is taken as exactly two
    // hex digits after "0x".
    size_t at = text.find(definition);
    const size_t end = text.find("};", at);
    while (at != std::string::npos && (at = text.find("0x", at + 1)) < end) {
        bytes.push_back(static_cast<unsigned char>(std::stoul(text.substr(at + 2, 2), nullptr, 16)));
    }
    return bytes;
}

std::string constantText(const std::string& text, const std::string& name) {
    // The offset 9 covers "#define " and the space after the name. The value runs up to the next
    // space, and a name that is not found yields "".
    const size_t at = text.find("#define " + name + " ");
    return at == std::string::npos ? ""
                                   : text.substr(at + 9 + name.size(),
                                                 text.find(' ', at + 9 + name.size()) - at - 9 - name.size());
}

TEST(ExportZx0, EveryStreamDecodesToWhatItStandsFor) {
    auto level = mapOf(12, 8);
    std::mt19937 random(18);
    for (int32_t cell = 0; cell < 12 * 8; ++cell) {
        level->mapCells[cell] = static_cast<uint8_t>(random() % 4);
    }
    // With one-piece metatiles, a table of length 2 is two metatiles: 7 and the entry after it,
    // which the C check below expects to be 0.
    level->pieceTable[0] = 7;
    level->descriptionLines.tableLength = 2;
    std::vector<ExportFile> files;
    std::string error;
    std::vector<unsigned char> decoded;
    std::string reason;

    // A bin target is one stream of the map and the table; the manifest gives its sizes.
    ExportSettings bin;
    bin.targetPath = "level.bin";
    bin.listingPath = "level.h";
    bin.metatiles = true;
    bin.zx0 = true;
    ASSERT_TRUE(buildExport(*level, ExportInputs{}, bin, files, error)) << error;
    const std::string& stream = files[0].bytes;
    ASSERT_TRUE(
        decompressZx0(reinterpret_cast<const unsigned char*>(stream.data()), stream.size(), decoded, reason))
        << reason;
    // 12 x 8 map cells come first, so the table starts at offset 96.
    std::vector<unsigned char> expected(level->mapCells, level->mapCells + 96);
    expected.insert(expected.end(), level->pieceTable, level->pieceTable + 2);
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(constantText(files[1].bytes, "level_ZX0_BYTES"), std::to_string(stream.size()));
    EXPECT_EQ(constantText(files[1].bytes, "level_METATILES_OFFSET"), "96");

    // In C each room is a stream of its own; the metatile table stays as it is.
    ExportSettings c = bin;
    c.format = ExportFormat::c;
    c.targetPath = "level.c";
    c.rooms = true;
    c.roomColumns = 4;
    c.roomRows = 4;
    c.bits = 2;
    ASSERT_TRUE(buildExport(*level, ExportInputs{}, c, files, error)) << error;
    const std::vector<uint8_t> cells = exportCells(*level, 4, 4, CellOrder::rows, 2);
    for (int room = 0; room < 6; ++room) {
        const std::string name = "level_ROOM_" + std::to_string(room);
        const std::vector<unsigned char> roomStream =
            cArrayBytes(files[0].bytes, "static const unsigned char " + name + "[");
        EXPECT_EQ(constantText(files[0].bytes, name + "_ZX0_BYTES"), std::to_string(roomStream.size()));
        ASSERT_TRUE(decompressZx0(roomStream.data(), roomStream.size(), decoded, reason)) << reason;
        // Each stream is compared with its room's own 4-byte slice of the row-order packing.
        EXPECT_EQ(decoded,
                  std::vector<unsigned char>(cells.begin() + room * 4, cells.begin() + room * 4 + 4));
    }
    EXPECT_EQ(cArrayBytes(files[0].bytes, "const unsigned char level_METATILES["),
              (std::vector<unsigned char>{7, 0}));
    // The listing gives the rooms as an array of pointers sized across times down, one per
    // compressed stream.
    EXPECT_NE(files[1].bytes.find(
                  "extern const unsigned char* const level[level_ROOMS_ACROSS * level_ROOMS_DOWN];"),
              std::string::npos);
}

} // namespace
