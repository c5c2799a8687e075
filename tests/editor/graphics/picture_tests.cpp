// Tests of picture loading: every BMP and PNG form of three small pictures loads to the same pixels, and
// broken files are refused with a reason instead of being read past their end.
#include "graphics/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// EDITOR_TEST_DATA comes from the build; the trailing slash lets file names be appended directly.
const std::string pictures = std::string(EDITOR_TEST_DATA) + "/pictures/";

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // If the file cannot be opened the result is empty, which RefusesBrokenFilesWithAReason checks
    // for before damaging the bytes.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Truncating matters because the same path is rewritten many times with shorter contents;
    // without it, old bytes would remain past the new end.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The reference pixels of a picture: a binary PPM with 255 as its largest value.
Bitmap readPpm(const std::string& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    Bitmap bitmap;
    int consumed = 0;
    // Only the first 32 bytes are scanned, which is more than a header of this form needs; sscanf
    // also stops at the first zero byte of the pixel data.
    const std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 32));
    // NOLINTNEXTLINE(cert-err34-c): our own reference files, made by make_pictures.py
    if (std::sscanf(head.c_str(), "P6 %d %d 255%n", &bitmap.width, &bitmap.height, &consumed) != 2) {
        ADD_FAILURE() << path << " is not a PPM file";
        return {};
    }
    // %n stores the count of characters read through "255"; the single whitespace byte after it is
    // skipped to reach the first red byte.
    const size_t start = static_cast<size_t>(consumed) + 1;
    for (size_t i = start; i + 3 <= bytes.size(); i += 3) {
        // Pixels are packed as 0x00RRGGBB, the form loadPicture's results are compared in.
        bitmap.pixels.push_back(uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    }
    return bitmap;
}

void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // BMP fields are little-endian, so the lowest byte is written first.
        bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

TEST(LoadPicture, LoadsEveryFormToTheSamePixels) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> groups = {
        {"two", {"two-1bit.bmp", "two-1bit-core.bmp", "two-1bit-v5.bmp", "two-palette.png"}},
        {"colours", {"colours-4bit.bmp",          "colours-4bit-core.bmp",    "colours-4bit-topdown.bmp",
                     "colours-rle4.bmp",          "colours-8bit-topdown.bmp", "colours-rle8.bmp",
                     "colours-16bit-rgb.bmp",     "colours-555.bmp",          "colours-565.bmp",
                     "colours-565-info.bmp",      "colours-24bit.bmp",        "colours-24bit-core.bmp",
                     "colours-24bit-topdown.bmp", "colours-24bit-v4.bmp",     "colours-24bit-v5.bmp",
                     "colours-32bit-rgb.bmp",     "colours-32bit-alpha.bmp",  "colours-palette.png",
                     "colours-rgb.png",           "colours-rgba.png",         "colours-rgb16.png",
                     "colours-rgba16.png"}},
        {"grey",
         {"grey-4bit.bmp", "grey-8bit.bmp", "grey-2.png", "grey-8.png", "grey-16.png", "grey-alpha.png"}},
    };
    for (const auto& [name, files] : groups) {
        const Bitmap expected = readPpm(pictures + name + ".ppm");
        // Each reference is 13 x 7 = 91 pixels; a missing or damaged .ppm fails here rather than
        // later.
        ASSERT_EQ(expected.pixels.size(), 13u * 7u) << name;
        for (const char* file : files) {
            SCOPED_TRACE(file);
            Bitmap picture;
            std::string reason;
            ASSERT_TRUE(loadPicture(pictures + file, picture, reason)) << reason;
            EXPECT_EQ(picture.width, expected.width);
            EXPECT_EQ(picture.height, expected.height);
            EXPECT_EQ(picture.pixels, expected.pixels);
        }
    }
}

// A one-row bit-field BMP (compression 3, the three masks after a 40-byte header) of 16 or 32 bits.
std::vector<uint8_t> bitFieldBmp(uint16_t bitsPerPixel, const uint32_t (&masks)[3],
                                 const std::vector<uint32_t>& pixels) {
    const size_t bytesPerPixel = bitsPerPixel / 8u;
    // Rows are padded to a multiple of 4 bytes; for example one 16-bit pixel takes 2 bytes and is
    // padded to 4.
    const size_t rowBytes = (pixels.size() * bytesPerPixel + 3) / 4 * 4;
    // 14 bytes of file header, a 40-byte info header, and 12 bytes holding the three masks.
    const size_t dataOffset = 14 + 40 + 12;
    std::vector<uint8_t> bytes(dataOffset + rowBytes);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    put32(bytes, 10, dataOffset);
    put32(bytes, 14, 40);
    // Width goes at 18 and height at 22 (positive, so stored bottom-up, which does not matter for
    // one row). Planes go at 26, bits per pixel at 28 and compression at 30.
    put32(bytes, 18, static_cast<uint32_t>(pixels.size()));
    put32(bytes, 22, 1);
    put16(bytes, 26, 1);
    put16(bytes, 28, bitsPerPixel);
    put32(bytes, 30, 3);
    for (size_t i = 0; i < 3; ++i) {
        put32(bytes, 54 + 4 * i, masks[i]);
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        for (size_t b = 0; b < bytesPerPixel; ++b) {
            bytes[dataOffset + i * bytesPerPixel + b] = static_cast<uint8_t>(pixels[i] >> (8 * b));
        }
    }
    return bytes;
}

TEST(LoadPicture, ScalesBitFieldChannelsOfFewBitsToTheNearestOf256) {
    // Channels of 2 to 6 bits whose values fall between two 8-bit levels: each must land on the nearest.
    struct Case {
        const char* what;
        uint16_t bitsPerPixel;
        uint32_t masks[3];
        std::vector<uint32_t> pixels;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        // 5-5-5: 16/31 -> 131.6, 1/31 -> 8.2, 30/31 -> 246.8; 15/31 -> 123.4
        {"5-5-5",
         16,
         {0x7C00, 0x03E0, 0x001F},
         {16u << 10 | 1u << 5 | 30u, 31u << 10 | 15u << 5},
         {0x8408F7, 0xFF7B00}},
        // 5-6-5: 1/31 -> 8.2, 33/63 -> 133.6, 16/31 -> 131.6
        {"5-6-5", 16, {0xF800, 0x07E0, 0x001F}, {1u << 11 | 33u << 5 | 16u}, {0x088684}},
        // odd masks on 32 bits, blue above red: 3 bits 3/7 -> 109.3, 2 bits 2/3 -> 170, 6 bits 10/63 -> 40.5
        {"odd masks", 32, {0x0000E000, 0x00000003, 0x003F0000}, {3u << 13 | 2u | 10u << 16}, {0x6DAA28}},
    };
    const std::string path = testing::TempDir() + "bit-fields.bmp";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        writeBytes(path, bitFieldBmp(test.bitsPerPixel, test.masks, test.pixels));
        Bitmap picture;
        std::string reason;
        ASSERT_TRUE(loadPicture(path, picture, reason)) << reason;
        EXPECT_EQ(picture.pixels, test.expected);
    }
}

TEST(LoadPicture, TakesAPaletteLongerThanTheDepthAllowsAsFullLength) {
    // The colour count says 2^32 - 1; only the 16 entries a 4-bit picture can use are read.
    std::vector<uint8_t> bytes = readBytes(pictures + "colours-4bit.bmp");
    // Offset 32 of the 40-byte info header holds the colour count.
    put32(bytes, 14 + 32, 0xFFFFFFFFu);
    // The process id keeps this name apart from files written by other test runs sharing the
    // temporary folder.
    const std::string path = testing::TempDir() + "long-palette-" + std::to_string(getpid()) + ".bmp";
    writeBytes(path, bytes);
    Bitmap picture;
    std::string reason;
    ASSERT_TRUE(loadPicture(path, picture, reason)) << reason;
    EXPECT_EQ(picture.pixels, readPpm(pictures + "colours.ppm").pixels);
}

// A broken file: how it is made from a good one, and a word its reason must contain.
struct Breakage {
    const char* what;
    const char* base;
    void (*damage)(std::vector<uint8_t>&);
    const char* reasonMentions;
};

const Breakage breakages[] = {
    {"empty file", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { b.clear(); }, "not a BMP or PNG"},
    {"text", "colours-24bit.bmp",
     [](std::vector<uint8_t>& b) {
         b.assign({'h', 'e', 'l', 'l', 'o'});
     },
     "not a BMP or PNG"},
    {"zero width", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { put32(b, 18, 0); }, "0 x 7"},
    {"negative width", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { put32(b, 18, 0xFFFFFFF3u); },
     "-13"},
    {"zero height", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { put32(b, 22, 0); }, "13 x 0"},
    {"lowest height", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { put32(b, 22, 0x80000000u); },
     "too large"},
    {"side over 65535", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { put32(b, 18, 70000); }, "70000"},
    {"over 2^26 pixels", "colours-24bit.bmp",
     [](std::vector<uint8_t>& b) {
         // Each side is under 65535, but 30000 * 30000 = 900000000 pixels is beyond 2^26 =
         // 67108864.
         put32(b, 18, 30000);
         put32(b, 22, 30000);
     },
     "too large"},
    {"pixel data past the end", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { put32(b, 10, 100); },
     "past the end"},
    {"pixel data offset beyond the file", "colours-24bit.bmp",
     [](std::vector<uint8_t>& b) { put32(b, 10, 0xFFFFFFF0u); }, "offset"},
    {"pixel data offset inside the header", "colours-24bit.bmp",
     [](std::vector<uint8_t>& b) { put32(b, 10, 20); }, "offset"},
    {"header size unknown", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { put32(b, 14, 200); },
     "header size 200"},
    {"header size past the end", "colours-24bit.bmp",
     [](std::vector<uint8_t>& b) { put32(b, 14, 0xFFFFFFF0u); }, "header size"},
    {"seven bits per pixel", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { put16(b, 28, 7); }, "7 bits"},
    {"embedded JPEG", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { put32(b, 30, 4); }, "compression 4"},
    {"masks on 24 bits", "colours-24bit.bmp", [](std::vector<uint8_t>& b) { put32(b, 30, 3); },
     "compression 3"},
    {"RLE8 on 4 bits", "colours-4bit.bmp", [](std::vector<uint8_t>& b) { put32(b, 30, 1); }, "compression 1"},
    {"palette past the end", "colours-8bit-topdown.bmp",
     [](std::vector<uint8_t>& b) { b.resize(14 + 40 + 4 * 3); }, "palette"},
    {"masks past the end", "colours-565-info.bmp", [](std::vector<uint8_t>& b) { b.resize(14 + 40 + 6); },
     "masks"},
    {"RLE data cut short", "colours-rle8.bmp", [](std::vector<uint8_t>& b) { b.resize(b.size() - 40); },
     "RLE"},
    {"RLE stored top-down", "colours-rle8.bmp", [](std::vector<uint8_t>& b) { put32(b, 22, 0xFFFFFFF9u); },
     "top-down"},
    {"PNG cut short", "colours-rgb.png", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }, "PNG"},
    {"PNG chunk longer than the file", "colours-rgb.png",
     [](std::vector<uint8_t>& b) {
         // The length of the chunk after the header chunk, big-endian: 2 GB, which must not be allocated.
         b[33] = 0x7F;
         // Byte 33 is the start of the second chunk: an 8-byte signature, then the header chunk's
         // length (4), type (4), data (13) and check value (4).
         b[34] = 0xFF;
         b[35] = 0xFF;
         b[36] = 0xF0;
     },
     "past the end"},
    {"PNG of 60000 x 60000", "colours-rgb.png",
     [](std::vector<uint8_t>& b) {
         // The size fields of the header chunk, big-endian.
         for (const size_t offset : {size_t{16}, size_t{20}}) {
             // Offsets 16 and 20 are the width and height, after the 8-byte signature and the
             // header chunk's length and type; each is set to 0x0000EA60, 60000.
             b[offset] = 0;
             b[offset + 1] = 0;
             b[offset + 2] = 0xEA;
             b[offset + 3] = 0x60;
         }
     },
     "too large"},
};

TEST(LoadPicture, RefusesBrokenFilesWithAReason) {
    for (const Breakage& breakage : breakages) {
        SCOPED_TRACE(breakage.what);
        std::vector<uint8_t> bytes = readBytes(pictures + breakage.base);
        ASSERT_FALSE(bytes.empty());
        breakage.damage(bytes);
        const std::string path = testing::TempDir() + "broken-" + std::to_string(getpid()) + ".pic";
        writeBytes(path, bytes);
        Bitmap picture;
        // Setting a width beforehand shows whether loadPicture clears the bitmap when it fails.
        picture.width = 1; // left empty on failure
        std::string reason;
        EXPECT_FALSE(loadPicture(path, picture, reason));
        EXPECT_EQ(picture.width, 0);
        EXPECT_TRUE(picture.pixels.empty());
        // The reason must begin with the path and ": ", so a message names the file it came from.
        EXPECT_EQ(reason.rfind(path + ": ", 0), 0u) << reason;
        EXPECT_NE(reason.find(breakage.reasonMentions), std::string::npos) << reason;
    }
}

TEST(LoadPicture, RefusesEveryTruncationOfEveryBmpDepth) {
    // Only the padding of the last row may be missing; any shorter file is refused, never over-read.
    for (const char* file : {"two-1bit.bmp", "colours-4bit.bmp", "colours-8bit-topdown.bmp",
                             "colours-555.bmp", "colours-24bit.bmp", "colours-24bit-core.bmp",
                             "colours-32bit-alpha.bmp", "colours-rle4.bmp", "colours-rle8.bmp"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> whole = readBytes(pictures + file);
        // A name of this process's own: other test runs may share the temporary folder.
        const std::string path = testing::TempDir() + "truncated-" + std::to_string(getpid()) + ".bmp";
        // Lengths run up to 4 bytes short of the whole. Row padding is at most 3 bytes, so every
        // length tried cuts into data, not just padding, and must be refused.
        for (size_t length = 0; length + 4 <= whole.size(); ++length) {
            writeBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)));
            Bitmap picture;
            std::string reason;
            const bool loaded = loadPicture(path, picture, reason);
            if (loaded) {
                // A cut in an RLE stream after its last row's end still loads; nothing else may.
                EXPECT_NE(std::strstr(file, "rle"), nullptr) << "loaded with " << length << " bytes";
            } else {
                EXPECT_FALSE(reason.empty());
            }
        }
    }
}

TEST(LoadPicture, NamesAMissingFile) {
    Bitmap picture;
    std::string reason;
    const std::string path = pictures + "no-such-picture.bmp";
    EXPECT_FALSE(loadPicture(path, picture, reason));
    // The reason must begin with the path, with nothing before it.
    EXPECT_EQ(reason.rfind(path, 0), 0u) << reason;
}

} // namespace
