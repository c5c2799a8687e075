// Tests of the pack table, row packing and reading of source pictures.
#include "converter_settings.h"
#include "converter_state.h"
#include "fixtures.h"
#include "packing.h"
#include "source_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

TEST(PackTable, SampleEntriesAndEveryByteOnce) {
    // mode and index select a pack-table slot. entry is the byte expected there. For example, mode
    // 0 maps 0x0F to 0x55 and 0xF0 to 0xAA.
    struct Entry {
        int mode, index, entry;
    };
    const Entry samples[] = {
        {0, 0x01, 0x40}, {0, 0x10, 0x80}, {0, 0x0F, 0x55}, {0, 0xF0, 0xAA}, {0, 0x5A, 0xA5}, {1, 0x01, 0x10},
        {1, 0x02, 0x01}, {1, 0x40, 0x80}, {1, 0x80, 0x08}, {1, 0xE4, 0xAC}, {1, 0x1B, 0x53},
    };
    for (const Entry& sample : samples) {
        auto converter = freshConverter();
        buildPackTable(*converter, sample.mode);
        EXPECT_EQ(converter->packTable[sample.index], sample.entry)
            << "mode " << sample.mode << " index " << sample.index;
    }
    for (int mode : {0, 1}) {
        auto converter = freshConverter();
        buildPackTable(*converter, mode);
        std::set<int> values(std::begin(converter->packTable), std::end(converter->packTable));
        // 256 distinct values mean the table is a permutation of all bytes in modes 0 and 1.
        EXPECT_EQ(values.size(), 256u) << "mode " << mode;
    }
}

TEST(PackRow, Cases) {
    struct Case {
        int mode;
        Bytes pixels;
        Bytes packed;
    };
    // In mode 0, pixels 5 and 10 form index 0x5A, which the table maps to 0xA5. In mode 1, pixels
    // 3, 2, 1, 0 form index 0xE4, which maps to 0xAC. In mode 2, each pixel is one bit with the
    // first pixel in the top bit.
    const Case cases[] = {
        {0, {5, 10}, {0xA5}},
        {0, {1, 0}, {0x80}},
        {0, {0, 1}, {0x40}},
        {0, {15, 0}, {0xAA}},
        {0, {3, 12}, {0x99}},
        {0, {17, 2}, {0x84}}, // only the low 4 bits count
        {1, {3, 2, 1, 0}, {0xAC}},
        {1, {0, 1, 2, 3}, {0x53}},
        {1, {1, 1, 1, 1}, {0xF0}},
        {1, {2, 2, 2, 2}, {0x0F}},
        {1, {6, 6, 6, 6}, {0x0F}}, // 6 packs as 2
        {2, {1, 0, 0, 0, 0, 0, 0, 1}, {0x81}},
        {2, {2, 3, 2, 3, 2, 3, 2, 3}, {0x55}}, // 2 packs as 0
        {0, {1, 0, 5, 10, 0, 1}, {0x80, 0xA5, 0x40}},
        // an incomplete last group is filled with zero pixels
        {0, {5, 10, 1}, {0xA5, 0x80}},
        {1, {3, 2, 1, 0, 3, 2}, {0xAC, 0x8C}},
        {2, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {0xFF, 0x80}},
    };
    for (const Case& test : cases) {
        auto converter = freshConverter();
        buildPackTable(*converter, test.mode);
        // One extra byte preset to 0xEE catches any write past the packed length.
        Bytes destination(test.packed.size() + 1, 0xEE);
        packRow(*converter, test.mode, test.pixels.data(), static_cast<std::int32_t>(test.pixels.size()),
                destination.data());
        Bytes expected = test.packed;
        expected.push_back(0xEE); // nothing past the packed row length
        EXPECT_EQ(destination, expected) << "mode " << test.mode << ", " << test.pixels.size() << " pixels";
    }
}

// Modes outside 0..2 must leave the destination untouched.
TEST(PackRow, OtherModesWriteNothing) {
    for (int mode : {3, -1}) {
        auto converter = freshConverter();
        buildPackTable(*converter, mode);
        const Bytes pixels(16, 0xFF);
        Bytes destination(16, 0xEE);
        packRow(*converter, mode, pixels.data(), 16, destination.data());
        EXPECT_EQ(destination, Bytes(16, 0xEE));
    }
}

TEST(PackRow, UnpacksToTheLowBitsOfEveryPixel) {
    std::mt19937 random(7);
    for (int mode : {0, 1, 2}) {
        // Modes 0, 1 and 2 put 2, 4 and 8 pixels in a byte, keeping 4, 2 and 1 low bits of each.
        const int perByte = 2 << mode, mask = mode == 0 ? 15 : mode == 1 ? 3 : 1;
        auto converter = freshConverter();
        buildPackTable(*converter, mode);
        Bytes pixels(512);
        for (unsigned char& pixel : pixels) {
            pixel = static_cast<unsigned char>(random());
        }
        // 512 pixels divide evenly for all three modes, so no group is incomplete.
        Bytes packed(pixels.size() / static_cast<std::size_t>(perByte));
        packRow(*converter, mode, pixels.data(), static_cast<std::int32_t>(pixels.size()), packed.data());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            std::vector<int> unpacked = unpackByte(mode, packed[i / static_cast<std::size_t>(perByte)]);
            ASSERT_EQ(unpacked[i % static_cast<std::size_t>(perByte)], pixels[i] & mask)
                << "mode " << mode << " pixel " << i;
        }
    }
}

// Reads a BMP held in memory the way a run does.
std::string readPicture(Converter& converter, int mode, const Bytes& file) {
    // The pack table is built for the mode before reading, as every packing test here does.
    buildPackTable(converter, mode);
    FilePtr source = fileWith(file);
    ConverterSettings settings;
    settings.mode = mode;
    // This path is the name that appears in every refusal message below.
    settings.sourcePath = "pic.bmp";
    return readSourcePicture(converter, settings, source.get());
}

// Treats packedPicture as one flat array of packedPictureRows × packedRowBytes. It reports whether
// every byte from (row, byte) to the end is zero, proving nothing was written past the picture.
bool allZeroFrom(const Converter& converter, int row, int byte) {
    const unsigned char* all = &converter.packedPicture[0][0];
    return std::all_of(all + row * packedRowBytes + byte, all + packedPictureRows * packedRowBytes,
                       [](unsigned char b) { return b == 0; });
}

TEST(ReadSourcePicture, RowsLandTopRowFirstWhateverTheStoredOrder) {
    // 8 x 3 in mode 2: the rows pack to 0xFF, 0x81, 0x40.
    const Bytes pixels = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    // Covers both BMP row orders, bottom-up and top-down.
    for (bool topDown : {false, true}) {
        auto converter = freshConverter();
        ASSERT_EQ(readPicture(*converter, 2, makeBmp(8, 3, pixels, topDown)), "");
        EXPECT_EQ(converter->packedPicture[0][0], 0xFF);
        EXPECT_EQ(converter->packedPicture[1][0], 0x81);
        EXPECT_EQ(converter->packedPicture[2][0], 0x40);
        for (int row = 0; row < 3; ++row) {
            // Bytes 1..255 of each row must stay zero, since only the first byte holds pixels.
            EXPECT_TRUE(std::all_of(&converter->packedPicture[row][1], &converter->packedPicture[row][256],
                                    [](unsigned char b) { return b == 0; }));
        }
        EXPECT_TRUE(allZeroFrom(*converter, 3, 0)) << "topDown " << topDown;
    }
}

TEST(ReadSourcePicture, RoundTripsEveryModeAndWidth) {
    // Widths with and without row padding, and ones that end in an incomplete group.
    std::mt19937 random(11);
    for (int mode : {0, 1, 2}) {
        // In mode 0, width 5 gives 3 bytes with the last one half filled. In mode 2, width 13
        // gives 2 bytes. Widths like 6 also need BMP row padding.
        for (int width : {16, 6, 5, 13, 1}) {
            const int height = 5, perByte = 2 << mode, mask = mode == 0 ? 15 : mode == 1 ? 3 : 1;
            Bytes pixels(static_cast<std::size_t>(width * height));
            for (unsigned char& pixel : pixels) {
                pixel = static_cast<unsigned char>(random());
            }
            auto converter = freshConverter();
            ASSERT_EQ(readPicture(*converter, mode, makeBmp(width, height, pixels)), "");
            // Rounds up. For example, width 13 in mode 1 gives (13 + 3) / 4 = 4 bytes.
            const int rowLength = (width + perByte - 1) / perByte;
            ASSERT_EQ(rowLength, packedRowLength(mode, width));
            for (int row = 0; row < height; ++row) {
                for (int x = 0; x < rowLength * perByte; ++x) {
                    // Pixels past the width in the last group must read back as zero.
                    int pixel = x < width ? pixels[static_cast<std::size_t>(row * width + x)] & mask : 0;
                    std::vector<int> unpacked = unpackByte(mode, converter->packedPicture[row][x / perByte]);
                    ASSERT_EQ(unpacked[static_cast<std::size_t>(x % perByte)], pixel)
                        << "mode " << mode << " width " << width << " row " << row << " x " << x;
                }
                EXPECT_EQ(converter->packedPicture[row][rowLength], 0);
            }
            EXPECT_TRUE(allZeroFrom(*converter, height, 0));
        }
    }
}

TEST(ReadSourcePicture, TakesOnlyTheLowHalvesOfPositiveSizes) {
    Bytes file = makeBmp(16, 2, Bytes(32, 1));
    // Offsets 18 and 22 hold the BMP width and height. Adding 65536 shows that only the low 16
    // bits are used, giving 16 × 2.
    put32(file, 18, 65536 + 16);
    put32(file, 22, 65536 + 2);
    auto converter = freshConverter();
    ASSERT_EQ(readPicture(*converter, 2, file), "");
    // 16 pixels of 1 in mode 2 fill two bytes with 0xFF. Everything after row 1, byte 1 stays
    // zero.
    EXPECT_EQ(converter->packedPicture[1][1], 0xFF);
    EXPECT_TRUE(allZeroFrom(*converter, 1, 2));
}

TEST(ReadSourcePicture, EmptyPicturesAndOtherModesPackNothing) {
    struct Case {
        int mode, width, height;
    };
    // A zero width, a zero height and mode 3 each return "" and pack nothing.
    for (Case test : {Case{0, 0, 4}, Case{0, 4, 0}, Case{3, 8, 2}}) {
        auto converter = freshConverter();
        Bytes pixels(static_cast<std::size_t>(test.width * test.height), 0xFF);
        EXPECT_EQ(readPicture(*converter, test.mode, makeBmp(test.width, test.height, pixels)), "");
        EXPECT_TRUE(allZeroFrom(*converter, 0, 0));
    }
}

TEST(ReadSourcePicture, LastRowWithoutItsPadBytesIsRead) {
    // A 6-pixel row is padded to 8 bytes, so dropping 2 bytes removes only the last row's padding,
    // and it is still read.
    Bytes file = makeBmp(6, 2, Bytes(12, 15));
    file.resize(file.size() - 2);
    auto converter = freshConverter();
    ASSERT_EQ(readPicture(*converter, 0, file), "");
    EXPECT_EQ(converter->packedPicture[0][2], 0xFF);
}

TEST(ReadSourcePicture, RefusesWhatItCannotUse) {
    const Bytes good = makeBmp(8, 4, Bytes(32, 1));
    // cut keeps the first size bytes. patched writes a 32-bit value into a copy.
    auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + static_cast<long>(size)); };
    auto patched = [&](std::size_t at, std::uint32_t value, Bytes file) {
        put32(file, at, value);
        return file;
    };
    struct Case {
        const char* what;
        int mode;
        Bytes file;
        std::string reason;
    };
    // A height of −1025 (top-down) is counted as 1025 rows. 0x80000000 is reported as 2147483648.
    // A width of 513 in mode 0 packs into (513 + 1) / 2 = 257 bytes, one over the limit. Unlike
    // the missing padding above, losing one pixel byte of the last 8-wide row is refused.
    const Case cases[] = {
        {"empty", 0, {}, "source pic.bmp is not a usable picture: 0 bytes are too short for its headers"},
        {"no offset", 0, cut(12),
         "source pic.bmp is not a usable picture: 12 bytes are too short for its headers"},
        {"offset 23", 0, patched(10, 23, good),
         "source pic.bmp is not a usable picture: pixel data offset 23 is below 24"},
        {"ends in the palette", 0, cut(500),
         "source pic.bmp is not a usable picture: it ends at byte 500, before its pixel data at byte 1078"},
        {"1025 rows", 0, patched(22, 1025, good), "source pic.bmp is too tall: 1025 rows, at most 1024"},
        {"1025 rows top-down", 0, patched(22, static_cast<std::uint32_t>(-1025), good),
         "source pic.bmp is too tall: 1025 rows, at most 1024"},
        {"lowest 32-bit height", 0, patched(22, 0x80000000u, good),
         "source pic.bmp is too tall: 2147483648 rows, at most 1024"},
        {"mode 0, 513 wide", 0, patched(18, 513, good),
         "source pic.bmp is too wide for mode 0: 513 pixels pack into 257 bytes a row, at most 256"},
        {"mode 1, 1025 wide", 1, patched(18, 1025, good),
         "source pic.bmp is too wide for mode 1: 1025 pixels pack into 257 bytes a row, at most 256"},
        {"mode 2, 2049 wide", 2, patched(18, 2049, good),
         "source pic.bmp is too wide for mode 2: 2049 pixels pack into 257 bytes a row, at most 256"},
        {"no pixel data", 0, cut(1078), "source pic.bmp is truncated: its pixel data ends in row 1 of 4"},
        {"last row short", 0, cut(good.size() - 1),
         "source pic.bmp is truncated: its pixel data ends in row 4 of 4"},
    };
    for (const Case& test : cases) {
        auto converter = freshConverter();
        EXPECT_EQ(readPicture(*converter, test.mode, test.file), test.reason) << test.what;
    }
    // The largest pictures that fit are read.
    for (int mode : {0, 1, 2}) {
        auto converter = freshConverter();
        // Widths of 512, 1024 and 2048 each pack into exactly 256 bytes, and 1024 rows is the
        // maximum. The last byte of the last row must be filled.
        const int width = 512 << mode;
        EXPECT_EQ(readPicture(*converter, mode,
                              makeBmp(width, 1024, Bytes(static_cast<std::size_t>(width) * 1024, 1))),
                  "");
        EXPECT_NE(converter->packedPicture[1023][255], 0);
    }
}

} // namespace
