// The loading screen's line order and the AMSDOS header, against tables of addresses and fields.
#include "screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Lines with distinct bytes land at the addresses the CPC shows them from; the bytes between the 2 KiB
// blocks' last lines and their ends stay zero.
TEST(Screen, LinesLandAtTheirAddresses) {
    std::vector<unsigned char> rows(200 * 96);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 96; ++x) {
            rows[static_cast<std::size_t>(y * 96 + x)] = static_cast<unsigned char>(y + x * 7 + 1);
        }
    }
    std::vector<unsigned char> screen(screenBytes, 0xee);
    buildScreen(rows.data(), 96, 200, screen.data());
    const struct {
        int line;
        unsigned address;
    } lines[] = {{0, 0xC000}, {1, 0xC800}, {2, 0xD000},   {7, 0xF800},
                 {8, 0xC050}, {9, 0xC850}, {199, 0xFF80}, {192, 0xC780}};
    for (const auto& line : lines) {
        EXPECT_EQ(0, std::memcmp(screen.data() + (line.address - 0xC000), rows.data() + line.line * 96, 80))
            << "line " << line.line;
    }
    std::vector<int> covered(screenBytes, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 80; ++x) {
            ++covered[static_cast<std::size_t>(screenLineOffset(y) + x)];
        }
    }
    for (int offset = 0; offset < screenBytes; ++offset) {
        EXPECT_LE(covered[static_cast<std::size_t>(offset)], 1) << offset;
        if (covered[static_cast<std::size_t>(offset)] == 0) {
            ASSERT_EQ(screen[static_cast<std::size_t>(offset)], 0) << "unshown byte " << offset;
            ASSERT_GE(offset % 2048, 2000) << "a gap inside a block at " << offset;
        }
    }
}

// Fewer rows than 200 leave the lines below zero (pen 0).
TEST(Screen, MissingLinesAreZero) {
    std::vector<unsigned char> rows(3 * 80, 0xff);
    std::vector<unsigned char> screen(screenBytes, 0xee);
    buildScreen(rows.data(), 80, 3, screen.data());
    EXPECT_EQ(screen[0x0800 + 79], 0xff);
    EXPECT_EQ(screen[0x1800], 0);
    EXPECT_EQ(screen[0x0050], 0);
}

TEST(AmsdosHeader, FieldsAndChecksum) {
    char name[11];
    ASSERT_EQ(amsdosName("out/screen.scr", name), "");
    unsigned char header[amsdosHeaderBytes];
    std::memset(header, 0xee, sizeof header);
    buildAmsdosHeader(name, 16384, 0xC000, 0, header);
    // Every byte that is not zero, by offset; the sum of bytes 0-66 is 744 for the name, 2 for the
    // type, 0xC0 for the load address and 0x40 twice for the length: 1066 = 0x042A.
    const struct {
        int offset;
        unsigned char value;
    } fields[] = {{1, 'S'},   {2, 'C'},   {3, 'R'},   {4, 'E'},   {5, 'E'},  {6, 'N'},
                  {7, ' '},   {8, ' '},   {9, 'S'},   {10, 'C'},  {11, 'R'}, {18, 2},
                  {22, 0xC0}, {25, 0x40}, {65, 0x40}, {67, 0x2A}, {68, 0x04}};
    unsigned char expected[amsdosHeaderBytes] = {};
    for (const auto& field : fields) {
        expected[field.offset] = field.value;
    }
    for (int offset = 0; offset < amsdosHeaderBytes; ++offset) {
        EXPECT_EQ(header[offset], expected[offset]) << "byte " << offset;
    }
    // A length past 64 KiB fills byte 66; the entry address lands in 26-27.
    buildAmsdosHeader(name, 0x012345, 0x4000, 0x8123, header);
    EXPECT_EQ(header[24], 0x45);
    EXPECT_EQ(header[25], 0x23);
    EXPECT_EQ(header[26], 0x23);
    EXPECT_EQ(header[27], 0x81);
    EXPECT_EQ(header[64], 0x45);
    EXPECT_EQ(header[65], 0x23);
    EXPECT_EQ(header[66], 0x01);
}

TEST(AmsdosHeader, NamesFromTheTarget) {
    const struct {
        const char* path;
        const char* name; // nullptr: refused
    } cases[] = {
        {"screen.scr", "SCREEN  SCR"}, {"dir/Load.bin", "LOAD    BIN"}, {"noext", "NOEXT      "},
        {"a_b-1.$$$", "A_B-1   $$$"},  {"eightchr.s", "EIGHTCHRS  "},   {"ninechars.scr", nullptr},
        {"screen.scrn", nullptr},      {"sp ace.scr", nullptr},         {".scr", nullptr},
        {"dots.in.sc", nullptr},
    };
    for (const auto& nameCase : cases) {
        char name[12] = {};
        const std::string failure = amsdosName(nameCase.path, name);
        if (nameCase.name == nullptr) {
            EXPECT_NE(failure.find(nameCase.path), std::string::npos) << nameCase.path << ": " << failure;
        } else {
            EXPECT_EQ(failure, "") << nameCase.path;
            EXPECT_EQ(std::string(name, 11), nameCase.name) << nameCase.path;
        }
    }
}

} // namespace
