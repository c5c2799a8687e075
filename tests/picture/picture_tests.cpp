// Tests of the picture reader on its own: every BMP and PNG form of three small pictures gives the same
// header and colours, and every truncation of a file is refused with a reason, never read past its end.
#include "picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string pictures = std::string(PICTURE_TEST_DATA) + "/";

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The reference colours of a picture, 0xRRGGBB row by row: a binary PPM with 255 as its largest value.
std::vector<std::uint32_t> readPpm(const std::string& path, int& width, int& height) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    const std::string head(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 32));
    int consumed = 0;
    // NOLINTNEXTLINE(cert-err34-c): our own reference files, made by make_pictures.py
    EXPECT_EQ(std::sscanf(head.c_str(), "P6 %d %d 255%n", &width, &height, &consumed), 2) << path;
    std::vector<std::uint32_t> colours;
    for (std::size_t i = static_cast<std::size_t>(consumed) + 1; i + 3 <= bytes.size(); i += 3) {
        colours.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    }
    return colours;
}

struct Form {
    const char* file;
    const char* reference; // the PPM of its colours
    bool indexed;
};

const Form forms[] = {
    {"two-1bit.bmp", "two", true},
    {"two-1bit-core.bmp", "two", true},
    {"two-1bit-v5.bmp", "two", true},
    {"two-palette.png", "two", true},
    {"colours-4bit.bmp", "colours", true},
    {"colours-4bit-core.bmp", "colours", true},
    {"colours-4bit-topdown.bmp", "colours", true},
    {"colours-rle4.bmp", "colours", true},
    {"colours-rle8.bmp", "colours", true},
    {"colours-8bit-topdown.bmp", "colours", true},
    {"colours-palette.png", "colours", true},
    {"colours-16bit-rgb.bmp", "colours", false},
    {"colours-555.bmp", "colours", false},
    {"colours-565.bmp", "colours", false},
    {"colours-565-info.bmp", "colours", false},
    {"colours-24bit.bmp", "colours", false},
    {"colours-24bit-core.bmp", "colours", false},
    {"colours-24bit-topdown.bmp", "colours", false},
    {"colours-24bit-v4.bmp", "colours", false},
    {"colours-24bit-v5.bmp", "colours", false},
    {"colours-32bit-rgb.bmp", "colours", false},
    {"colours-32bit-alpha.bmp", "colours", false},
    {"colours-rgb.png", "colours", false},
    {"colours-rgba.png", "colours", false},
    {"colours-rgb16.png", "colours", false},
    {"colours-rgba16.png", "colours", false},
    {"grey-4bit.bmp", "grey", true},
    {"grey-8bit.bmp", "grey", true},
    {"grey-2.png", "grey", false},
    {"grey-8.png", "grey", false},
    {"grey-16.png", "grey", false},
    {"grey-alpha.png", "grey", false},
};

TEST(DecodePicture, EveryFormGivesItsHeaderAndTheReferenceColours) {
    for (const Form& form : forms) {
        SCOPED_TRACE(form.file);
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> expected =
            readPpm(pictures + form.reference + ".ppm", width, height);
        const std::vector<std::uint8_t> file = readBytes(pictures + form.file);
        ASSERT_FALSE(file.empty());

        // The header as the first bytes show it, and as the whole file does.
        PictureHeader header;
        std::string reason;
        ASSERT_TRUE(readPictureHeader(file.data(), file.size(), header, reason)) << reason;
        Picture picture;
        ASSERT_TRUE(decodePicture(file.data(), file.size(), picture, reason)) << reason;
        for (const PictureHeader& seen : {header, picture.header}) {
            EXPECT_EQ(seen.format,
                      form.file[std::strlen(form.file) - 1] == 'g' ? PictureFormat::png : PictureFormat::bmp);
            EXPECT_EQ(seen.width, width);
            EXPECT_EQ(seen.height, height);
            EXPECT_EQ(seen.indexed, form.indexed);
        }

        std::vector<std::uint32_t> colours;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const bool skipped = !picture.skipped.empty() && picture.skipped[i] != 0;
            const std::uint32_t colour =
                form.indexed ? picture.palette[picture.indices[i]] : picture.colours[i];
            colours.push_back(skipped ? picture.palette[0] & 0xFFFFFFu : colour & 0xFFFFFFu);
        }
        EXPECT_EQ(colours, expected);
    }
}

TEST(DecodePicture, RefusesEveryTruncationWithAReason) {
    // Only the padding of the last row may be missing, an RLE stream cut after its last row's end, or a PNG's
    // closing chunk (12 bytes) after the whole image data.
    for (const char* name : {"two-1bit.bmp", "colours-4bit.bmp", "colours-8bit-topdown.bmp",
                             "colours-555.bmp", "colours-24bit-core.bmp", "colours-32bit-alpha.bmp",
                             "colours-rle8.bmp", "colours-palette.png", "grey-16.png"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> whole = readBytes(pictures + name);
        const bool png = std::strstr(name, ".png") != nullptr;
        for (std::size_t length = 0; length + 4 <= whole.size(); ++length) {
            // A copy of its own size, so that a read past the end is seen by the address sanitizer.
            const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
            Picture picture;
            std::string reason;
            if (decodePicture(cut.data(), cut.size(), picture, reason)) {
                const bool rle = std::strstr(name, "rle") != nullptr;
                EXPECT_TRUE(png ? length + 12 > whole.size() : rle) << "decoded with " << length << " bytes";
            } else {
                EXPECT_FALSE(reason.empty());
                EXPECT_TRUE(picture.indices.empty() && picture.colours.empty());
            }
        }
    }
}

TEST(PictureFormat, ToldByTheFirstBytes) {
    const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::uint8_t bmp[] = {'B', 'M', 0, 0};
    const std::uint8_t other[] = {'G', 'I', 'F', '8'};
    EXPECT_EQ(pictureFormat(png, sizeof png), PictureFormat::png);
    EXPECT_EQ(pictureFormat(bmp, sizeof bmp), PictureFormat::bmp);
    EXPECT_EQ(pictureFormat(other, sizeof other), PictureFormat::unknown);
    EXPECT_EQ(pictureFormat(png, 3), PictureFormat::unknown);
}

} // namespace
