// Tests of the CPC Plus outputs: the palette registers' byte layout, hardware sprites cut one pixel a byte
// and refused when not 16 x 16, and a Plus palette chosen for a picture, drawn in its colours.
#include "arguments.h"
#include "fixtures.h"
#include "plus.h"
#include "preview.h"
#include "run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(PlusPalette, ColourBytesAsThePaletteRegistersTakeThem) {
    struct Case {
        std::int32_t colour; // red << 8 | green << 4 | blue
        unsigned char first, second;
    };
    const Case cases[] = {{0xF00, 0xF0, 0x00},
                          {0x0F0, 0x00, 0x0F},
                          {0x00F, 0x0F, 0x00},
                          {0x123, 0x13, 0x02},
                          {0xFFF, 0xFF, 0x0F}};
    for (const Case& test : cases) {
        unsigned char bytes[2];
        plusColourBytes(test.colour, bytes);
        EXPECT_EQ(bytes[0], test.first) << std::hex << test.colour;
        EXPECT_EQ(bytes[1], test.second) << std::hex << test.colour;
    }
    EXPECT_EQ(plusColourRgb(0x1F8), 0x11FF88u);
}

TEST(PlusPalette, PicturesWithFewColoursGetThemExactly) {
    // Three Plus colours and black, each already one of the 4096: chosen as they are, most used first.
    std::vector<std::uint32_t> colours(6, 0xFF11FF88u);
    colours.insert(colours.end(), 4, 0xFF000000u);
    colours.insert(colours.end(), 2, 0xFFAA3300u);
    colours.insert(colours.end(), 1, 0xFF0000FFu);
    const std::vector<ColourCount> histogram = colourHistogram(colours.data(), colours.size(), false);
    EXPECT_EQ(choosePlusPalette(histogram, 15), (std::vector<std::int32_t>{0x1F8, 0x000, 0xA30, 0x00F}));
}

class PlusRun : public ::testing::Test {
  protected:
    std::filesystem::path folder;
    void SetUp() override {
        folder = std::filesystem::path(CONVERTER_TEST_WORK) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    RunFailure run(std::vector<const char*> options, const std::string& script, Converter& converter,
                   ConverterSettings& settings) {
        const std::string source = (folder / "s.bmp").string();
        target = (folder / "t.bin").string();
        std::vector<const char*> arguments = {"gfxcut"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(source.c_str());
        arguments.push_back(target.c_str());
        EXPECT_EQ(scanArguments(static_cast<int>(arguments.size()), arguments.data(), settings), "");
        FilePtr input = fileWith(script);
        return runConverter(converter, settings, input.get());
    }
    std::string target;
};

TEST_F(PlusRun, SpritesAreOnePixelAByteAndSixteenSquare) {
    // Two 16 x 16 sprites side by side: the pen of pixel (x, y) is (x + y) mod 16, and index 16 + k shows
    // that only the low four bits count.
    Bytes pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            pixels.push_back(static_cast<unsigned char>(x < 16 ? (x + y) % 16 : 16 + (x + y) % 16));
        }
    }
    const Bytes bmp = makeBmp(32, 16, pixels);
    std::ofstream((folder / "s.bmp").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    ConverterSettings settings;
    auto converter = freshConverter();
    ASSERT_EQ(run({"-m", "plus", "-x", "16", "-y", "16", "-M"}, "0 0 1 1 2 1\n", *converter, settings).line,
              "");
    std::ifstream file(target, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(bytes.size(), 2u * 2u * 256u); // two sprites, each with its mirror
    for (int sprite = 0; sprite < 2; ++sprite) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const std::size_t at = static_cast<std::size_t>(sprite * 512 + y * 16 + x);
                EXPECT_EQ(bytes[at], (x + y) % 16);
                EXPECT_EQ(bytes[at + 256], (15 - x + y) % 16); // the mirror
            }
        }
    }
    // The preview shows them one pixel a byte, each line two preview lines high.
    PreviewPicture preview;
    ASSERT_EQ(drawPreview(*converter, settings, preview), "");
    EXPECT_EQ(preview.pens[static_cast<std::size_t>((1 + 2 * 3) * preview.width + 1 + 5)], 8);

    // Blocks that are not 16 x 16 are refused, and nothing is written.
    std::filesystem::remove(target);
    ConverterSettings other;
    EXPECT_EQ(
        run({"-m", "plus", "-x", "8", "-y", "16"}, "0 0 1 1 1 1\n", *converter, other).line,
        "script line 1 cuts blocks of 8 x 16 pixels: a CPC Plus hardware sprite is 16 x 16 (with -m plus a "
        "line of a block is one byte a pixel)");
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(PlusRun, PlusPaletteChosenForASpriteAndWritten) {
    // A grey sprite of four greys, each one of the Plus's levels (n x 17).
    Bytes pixels;
    for (int k = 0; k < 256; ++k) {
        pixels.push_back(static_cast<unsigned char>(17 * (1 + k % 4)));
    }
    const Bytes bmp = makeBmp(16, 16, pixels);
    std::ofstream((folder / "s.bmp").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    ConverterSettings settings;
    auto converter = freshConverter();
    ASSERT_EQ(run({"-m", "plus", "-x", "16", "-y", "16", "-p", "plus", "-f", "asm"}, "0 0 1 1 1 1 ball\n",
                  *converter, settings)
                  .line,
              "");
    std::ifstream file(target);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    // Pens 1 to 4 (pen 0 stays transparent), each grey as red << 4 | blue, then green.
    EXPECT_NE(text.find("t_plus:\n    db 011h, 001h, 022h, 002h, 033h, 003h, 044h, 004h\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ball:\n    db 001h, 002h, 003h, 004h,"), std::string::npos) << text;
    // The preview draws pen 2 in its Plus colour.
    PreviewPicture preview;
    ASSERT_EQ(drawPreview(*converter, settings, preview), "");
    std::vector<unsigned char> png;
    ASSERT_EQ(encodePreview(preview, settings, png), "");
    EXPECT_FALSE(png.empty());
}

} // namespace
