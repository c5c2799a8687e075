// Tests of the PNG writer: the kind of picture chosen for each number of colours, and the pixels read back
// through our own reader and through ImageMagick's.
#include "picture.h"
#include "png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A picture of width x height pixels that uses exactly colours colours, in stripes and a scatter so that
// every row differs from the one above and every colour meets every packing position.
std::vector<std::uint32_t> pictureOf(int width, int height, int colours) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int i = 0; i < width * height; ++i) {
        const int colour = (i * 7 + i / width * 3) % colours;
        // Spread the colours over all three channels, with the top byte set on some pixels: it is ignored.
        pixels[i] = static_cast<std::uint32_t>(colour * 0x010305 + colour / 5 * 0x110000) & 0xFFFFFFu;
        if (i % 3 == 0) {
            pixels[i] |= 0xFF000000u;
        }
    }
    return pixels;
}

// The bit depth and colour type of the header chunk, which every PNG file holds at the same place.
std::pair<int, int> depthAndType(const std::vector<unsigned char>& png) {
    return png.size() > 25 ? std::make_pair(int{png[24]}, int{png[25]}) : std::make_pair(-1, -1);
}

// Our reader's pixels as 0xRRGGBB.
std::vector<std::uint32_t> readBack(const std::vector<unsigned char>& png, std::string& reason) {
    Picture picture;
    if (!decodePicture(png.data(), png.size(), picture, reason)) {
        return {};
    }
    std::vector<std::uint32_t> pixels;
    if (picture.header.indexed) {
        for (const std::uint8_t index : picture.indices) {
            pixels.push_back(picture.palette[index] & 0xFFFFFFu);
        }
    } else {
        for (const std::uint32_t colour : picture.colours) {
            pixels.push_back(colour & 0xFFFFFFu);
        }
    }
    return pixels;
}

// ImageMagick's pixels of the file at path as 0xRRGGBB, or nothing if it cannot read it.
std::vector<std::uint32_t> readByImageMagick(const std::string& path) {
    const std::string command = std::string(PNG_TEST_CONVERT) + " '" + path + "' -depth 8 rgb:-";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::vector<std::uint32_t> pixels;
    unsigned char rgb[3];
    while (std::fread(rgb, 1, 3, pipe) == 3) {
        pixels.push_back(static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]));
    }
    return pclose(pipe) == 0 ? pixels : std::vector<std::uint32_t>{};
}

std::string workPath(const std::string& name) {
    std::filesystem::create_directories(PNG_TEST_WORK);
    return std::string(PNG_TEST_WORK) + "/" + name;
}

struct Case {
    int colours;
    int width;
    int depth; // expected bits a sample
    int type;  // expected colour type: 3 with a palette, 2 RGB
};

TEST(PngWriter, WritesTheSmallestKindThatHoldsThePixels) {
    // Widths that leave part of the last byte of a row unused at every depth, and one that fills it.
    const Case cases[] = {
        {1, 13, 1, 3},  {2, 13, 1, 3},  {3, 7, 2, 3},     {4, 16, 2, 3},    {5, 9, 4, 3},
        {16, 31, 4, 3}, {17, 33, 8, 3}, {256, 300, 8, 3}, {257, 300, 8, 2}, {4000, 301, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours, " + std::to_string(c.width) + " pixels wide");
        const int height = 40;
        const std::vector<std::uint32_t> pixels = pictureOf(c.width, height, c.colours);
        std::vector<std::uint32_t> expected(pixels.size());
        std::transform(pixels.begin(), pixels.end(), expected.begin(),
                       [](std::uint32_t pixel) { return pixel & 0xFFFFFFu; });
        std::vector<unsigned char> png;
        ASSERT_EQ(encodePng(pixels.data(), c.width, height, png), "");
        EXPECT_EQ(depthAndType(png), std::make_pair(c.depth, c.type));

        std::string reason;
        EXPECT_EQ(readBack(png, reason), expected) << reason;

        const std::string path = workPath("colours" + std::to_string(c.colours) + ".png");
        ASSERT_EQ(writePng(pixels.data(), c.width, height, path), "");
        if (std::string(PNG_TEST_CONVERT).empty()) {
            continue;
        }
        EXPECT_EQ(readByImageMagick(path), expected);
    }
}

TEST(PngWriter, RefusesAnEmptyPictureAndLeavesNoFileWhereItCannotWrite) {
    const std::uint32_t pixel = 0;
    std::vector<unsigned char> png{1, 2, 3};
    EXPECT_EQ(encodePng(&pixel, 0, 1, png), "a PNG picture needs at least one pixel, not 0 x 1");
    EXPECT_TRUE(png.empty());
    EXPECT_NE(encodePng(&pixel, 1, -1, png), "");

    const std::string folder = workPath("missing");
    std::filesystem::remove_all(folder);
    EXPECT_EQ(writePng(&pixel, 1, 1, folder + "/picture.png"), "cannot create " + folder + "/picture.png");
    EXPECT_FALSE(std::filesystem::exists(folder));
    // A full disk, through a link to /dev/full: the write fails, and what is not a plain file stays.
    if (std::filesystem::exists("/dev/full")) {
        const std::string full = workPath("full.png");
        std::filesystem::remove(full);
        std::filesystem::create_symlink("/dev/full", full);
        EXPECT_EQ(writePng(&pixel, 1, 1, full), "cannot write " + full);
        EXPECT_TRUE(std::filesystem::is_symlink(full));
    }
}

} // namespace
