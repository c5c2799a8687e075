// Tests of the source forms beyond the plain 8-bit BMP: every BMP and PNG form of the editor's test
// pictures read through gfxcut, pens by colour under -p, and the pen list's checks.
#include "arguments.h"
#include "check_settings.h"
#include "converter_settings.h"
#include "converter_state.h"
#include "firmware_colours.h"
#include "fixtures.h"
#include "packing.h"
#include "picture.h"
#include "source_picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string pictures = std::string(CONVERTER_TEST_PICTURES) + "/";
const std::string golden = std::string(CONVERTER_TEST_GOLDEN) + "/";

Bytes readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The reference colours of a picture, 0xRRGGBB, from its binary PPM.
std::vector<std::uint32_t> readPpm(const std::string& path, int& width, int& height) {
    const Bytes bytes = readBytes(path);
    int consumed = 0;
    const std::string head(bytes.begin(), bytes.begin() + 32);
    // NOLINTNEXTLINE(cert-err34-c): our own reference pictures; the count of fields read is checked
    EXPECT_EQ(std::sscanf(head.c_str(), "P6 %d %d 255%n", &width, &height, &consumed), 2) << path;
    std::vector<std::uint32_t> colours;
    for (std::size_t i = static_cast<std::size_t>(consumed) + 1; i + 3 <= bytes.size(); i += 3) {
        colours.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    }
    return colours;
}

// Reads file through readSourcePicture under settings (mode 0 unless set) and unpacks every pixel's pen.
std::string readPens(const Bytes& file, ConverterSettings settings, int width, int height,
                     std::vector<int>& pens) {
    auto converter = freshConverter();
    buildPackTable(*converter, settings.mode);
    settings.sourcePath = "pic";
    FilePtr source = fileWith(file);
    std::string failure = readSourcePicture(*converter, settings, source.get());
    pens.clear();
    const int perByte = 2 << settings.mode;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char byte = converter->packedPicture[y][x / perByte];
            pens.push_back(unpackByte(settings.mode, byte)[static_cast<std::size_t>(x % perByte)]);
        }
    }
    return failure;
}

ConverterSettings withPens(std::vector<std::int32_t> colours, std::int32_t mode = 0) {
    ConverterSettings settings;
    settings.mode = mode;
    settings.penCount = static_cast<std::int32_t>(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        settings.penColours[i] = colours[i];
    }
    return settings;
}

TEST(FirmwareColour, LevelsOfRedGreenAndBlue) {
    const std::pair<int, std::uint32_t> cases[] = {
        {0, 0x000000},  {1, 0x000080},  {2, 0x0000FF},  {3, 0x800000},  {6, 0xFF0000},  {9, 0x008000},
        {13, 0x808080}, {18, 0x00FF00}, {20, 0x00FFFF}, {24, 0xFFFF00}, {26, 0xFFFFFF},
    };
    for (const auto& [number, colour] : cases) {
        EXPECT_EQ(firmwareColour(number), colour) << number;
    }
}

TEST(NearestPen, NearestByDistanceTiesToTheLowestPen) {
    struct Case {
        std::vector<std::int32_t> pens;
        std::int32_t transparentPen;
        std::uint32_t colour;
        std::int32_t pen;
    };
    const Case cases[] = {
        {{0, 6, 2}, -1, 0xFFFF0000u, 1},    // exact
        {{0, 6, 6, 2}, -1, 0xFFFF0000u, 1}, // a colour two pens share: the lower
        {{0, 13, 26}, -1, 0xFF7F7F7Fu, 1},  // 127 grey is nearest 128
        {{0, 3}, -1, 0xFF400000u, 0},       // 64 red, as near black as 128 red
        {{3, 0}, -1, 0xFF400000u, 0},       // ... whatever the order
        {{26, 0, 6}, -1, 0xFFC00000u, 2},   {{0, 6}, -1, 0x00FF0000u, 1}, // alpha is ignored without -t
        {{0, 6}, 3, 0x00FF0000u, 3}, // alpha 0 is the transparent pen with -t
        {{0, 6}, 3, 0x01FF0000u, 1}, // any other alpha is not
    };
    for (const Case& test : cases) {
        ConverterSettings settings = withPens(test.pens);
        settings.transparentPen = test.transparentPen;
        EXPECT_EQ(nearestPen(settings, test.colour), test.pen) << std::hex << test.colour;
    }
}

TEST(PenList, ReadAndCheckedAgainstTheMode) {
    struct Case {
        const char* list;
        int mode;
        std::vector<std::int32_t> colours; // when read
        std::string reason;                // from checkSettings
    };
    const char* usage = " (-p takes firmware colours 0 to 26, separated by commas)";
    const Case cases[] = {
        {"0", 2, {0}, ""},
        {"26,0", 2, {26, 0}, ""},
        {"0,1,2,3", 1, {0, 1, 2, 3}, ""},
        {"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15",
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         ""},
        {"007", 0, {7}, ""},
        {"", 0, {}, std::string("empty pen list") + usage},
        {"1,,2", 0, {}, std::string("invalid pen list \"1,,2\"") + usage},
        {"1,2,", 0, {}, std::string("invalid pen list \"1,2,\"") + usage},
        {" 1", 0, {}, std::string("invalid pen list \" 1\"") + usage},
        {"-1", 0, {}, std::string("invalid pen list \"-1\"") + usage},
        {"1;2", 0, {}, std::string("invalid pen list \"1;2\"") + usage},
        {"0,27", 0, {}, "invalid firmware colour 27 in -p 0,27 (colours are 0 to 26)"},
        {"99999999999", 0, {}, "invalid firmware colour 99999999999 in -p 99999999999 (colours are 0 to 26)"},
        {"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
         0,
         {},
         "pen list 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16 names more than 16 pens"},
        {"0,1,2,3,4", 1, {0, 1, 2, 3, 4}, "pen list 0,1,2,3,4 names 5 pens, mode 1 has 4"},
        {"0,1,2", 2, {0, 1, 2}, "pen list 0,1,2 names 3 pens, mode 2 has 2"},
    };
    for (const Case& test : cases) {
        std::int32_t colours[16];
        std::int32_t count = -1;
        const std::string failure = readPenList(test.list, colours, count);
        if (!test.colours.empty()) {
            EXPECT_EQ(failure, "") << test.list;
            EXPECT_EQ(std::vector<std::int32_t>(colours, colours + count), test.colours) << test.list;
        }
        ConverterSettings settings;
        const std::string mode = std::to_string(test.mode);
        const char* arguments[] = {"gfxcut", "-m", mode.c_str(), "-p", test.list, "a.bmp", "b.bin"};
        ASSERT_EQ(scanArguments(7, arguments, settings), "") << test.list;
        EXPECT_EQ(checkSettings(settings), test.reason) << test.list;
    }
}

// Every form of the editor's three test pictures, each with the firmware colours of its pixels.
struct Form {
    const char* file;
    const char* reference; // PPM of its colours
    bool indexed;
};
const Form forms[] = {
    {"colours-4bit.bmp", "colours.ppm", true},
    {"colours-4bit-core.bmp", "colours.ppm", true},
    {"colours-4bit-topdown.bmp", "colours.ppm", true},
    {"colours-rle4.bmp", "colours.ppm", true},
    {"colours-rle8.bmp", "colours.ppm", true},
    {"colours-8bit-topdown.bmp", "colours.ppm", true},
    {"colours-palette.png", "colours.ppm", true},
    {"colours-16bit-rgb.bmp", "colours.ppm", false},
    {"colours-555.bmp", "colours.ppm", false},
    {"colours-565.bmp", "colours.ppm", false},
    {"colours-565-info.bmp", "colours.ppm", false},
    {"colours-24bit.bmp", "colours.ppm", false},
    {"colours-24bit-core.bmp", "colours.ppm", false},
    {"colours-24bit-topdown.bmp", "colours.ppm", false},
    {"colours-24bit-v4.bmp", "colours.ppm", false},
    {"colours-24bit-v5.bmp", "colours.ppm", false},
    {"colours-32bit-alpha.bmp", "colours.ppm", false},
    {"colours-32bit-rgb.bmp", "colours.ppm", false},
    {"colours-rgb.png", "colours.ppm", false},
    {"colours-rgb16.png", "colours.ppm", false},
    {"colours-rgba.png", "colours.ppm", false},
    {"colours-rgba16.png", "colours.ppm", false},
    {"two-1bit.bmp", "two.ppm", true},
    {"two-1bit-core.bmp", "two.ppm", true},
    {"two-1bit-v5.bmp", "two.ppm", true},
    {"two-palette.png", "two.ppm", true},
    {"grey-4bit.bmp", "grey.ppm", true},
    {"grey-8bit.bmp", "grey.ppm", true},
    {"grey-2.png", "grey.ppm", false},
    {"grey-8.png", "grey.ppm", false},
    {"grey-16.png", "grey.ppm", false},
    {"grey-alpha.png", "grey.ppm", false},
};

TEST(SourceForms, EveryFormGivesEachPixelThePenOfItsColour) {
    // Pens 0-7: black, red, green, blue, yellow, cyan, magenta, white, exact for the 'colours' picture;
    // 8 (0x000080) is the 'two' picture's dark blue, its yellow is as near pen 4 as pen 9 (0xFFFF80) and
    // takes 4; 10 (grey 128) is nearest the greys 85 and 170.
    const std::vector<std::int32_t> pens = {0, 6, 18, 2, 24, 20, 8, 26, 1, 25, 13};
    const ConverterSettings settings = withPens(pens);
    for (const Form& form : forms) {
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> colours = readPpm(pictures + form.reference, width, height);
        std::vector<int> got;
        ASSERT_EQ(readPens(readBytes(pictures + form.file), settings, width, height, got), "") << form.file;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            ASSERT_EQ(got[i], nearestPen(settings, 0xFF000000u | colours[i]))
                << form.file << " pixel " << i % static_cast<std::size_t>(width) << ", "
                << i / static_cast<std::size_t>(width);
        }
    }
}

TEST(SourceForms, WithoutPensEachPenKeepsItsPaletteColourForThePreview) {
    for (const Form& form : forms) {
        if (!form.indexed) {
            continue;
        }
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> colours = readPpm(pictures + form.reference, width, height);
        const Bytes file = readBytes(pictures + form.file);
        for (const bool givenPens : {false, true}) {
            auto converter = freshConverter();
            ConverterSettings settings = givenPens ? withPens({0, 26}) : ConverterSettings{};
            buildPackTable(*converter, settings.mode);
            settings.sourcePath = "pic";
            FilePtr source = fileWith(file);
            ASSERT_EQ(readSourcePicture(*converter, settings, source.get()), "") << form.file;
            if (givenPens) {
                EXPECT_EQ(converter->sourcePaletteSize, 0) << form.file; // the -p colours are the pens'
                continue;
            }
            // The preview draws each pixel's pen in the colour the picture shows there.
            const int perByte = 2 << settings.mode;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const unsigned char byte = converter->packedPicture[y][x / perByte];
                    const int pen = unpackByte(settings.mode, byte)[static_cast<std::size_t>(x % perByte)];
                    ASSERT_LT(pen, converter->sourcePaletteSize) << form.file;
                    ASSERT_EQ(converter->sourcePalette[pen] & 0xFFFFFFu,
                              colours[static_cast<std::size_t>(y * width + x)])
                        << form.file << " pixel " << x << ", " << y;
                }
            }
        }
    }
}

TEST(SourceForms, IndexedFormsGiveTheIndicesAndTheOthersAreRefusedWithoutPens) {
    for (const Form& form : forms) {
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> colours = readPpm(pictures + form.reference, width, height);
        const Bytes file = readBytes(pictures + form.file);
        std::vector<int> got;
        const std::string failure = readPens(file, ConverterSettings{}, width, height, got);
        if (!form.indexed) {
            EXPECT_NE(failure.find("bits per pixel and no palette: give the pens' colours with -p"),
                      std::string::npos)
                << form.file << ": " << failure;
            continue;
        }
        ASSERT_EQ(failure, "") << form.file;
        // Each pen is the index (all these palettes are 16 colours or fewer) whose palette entry is the
        // pixel's colour.
        Picture picture;
        std::string reason;
        ASSERT_TRUE(decodePicture(file.data(), file.size(), picture, reason)) << reason;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            ASSERT_EQ(picture.palette[got[i]] & 0xFFFFFFu, colours[i]) << form.file << " pixel " << i;
        }
    }
}

TEST(SourceForms, PaletteIndicesComeThroughWhenTheirColoursRepeat) {
    // PIL's palette PNG whose entries 1 and 2 are both red: indices (x / 2 + y) mod 4.
    std::vector<int> got;
    ASSERT_EQ(readPens(readBytes(golden + "png_palette_duplicate.png"), ConverterSettings{}, 16, 4, got), "");
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(got[static_cast<std::size_t>(y * 16 + x)], (x / 2 + y) % 4) << x << ", " << y;
        }
    }
}

TEST(SourceForms, TransparentPixelsTakeTheTransparentPen) {
    // PIL's RGBA picture: alpha 16 x, so the first column is transparent.
    ConverterSettings settings = withPens({0, 6, 2, 26});
    settings.transparentPen = 3;
    std::vector<int> got;
    ASSERT_EQ(readPens(readBytes(golden + "png_rgba_pens.png"), settings, 16, 4, got), "");
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(got[static_cast<std::size_t>(y * 16)], 3);
        EXPECT_NE(got[static_cast<std::size_t>(y * 16 + 1)], 3);
    }
}

TEST(SourceForms, PixelsAnRleBmpSkipsArePenZero) {
    // 4 x 2, palette blue and red; the bottom row: two pixels of index 0 (blue), a move 2 right, end of
    // line; then end of picture. Under -p 6,2 blue is pen 1; the skipped pixels stay pen 0.
    Bytes file(62, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 10, 62);
    put32(file, 14, 40);
    put32(file, 18, 4);
    put32(file, 22, 2);
    put16(file, 26, 1);
    put16(file, 28, 8);
    put32(file, 30, 1); // RLE8
    put32(file, 46, 2);
    put32(file, 54, 0x0000FF);
    put32(file, 58, 0xFF0000);
    file.insert(file.end(), {2, 0, 0, 2, 2, 0, 0, 0, 0, 1});
    std::vector<int> got;
    ASSERT_EQ(readPens(file, withPens({6, 2}), 4, 2, got), "");
    EXPECT_EQ(got, (std::vector<int>{0, 0, 0, 0, 1, 1, 0, 0}));
    ASSERT_EQ(readPens(file, ConverterSettings{}, 4, 2, got), "");
    EXPECT_EQ(got, (std::vector<int>(8, 0)));
}

TEST(SourceForms, SizeIsCheckedFromTheHeaderBeforeTheRestIsRead) {
    // A PNG signature and header chunk for 600 x 1, then a chunk that claims 2 GB: refused as too wide
    // for mode 0 without looking further; in mode 1 it fits, and the chunk is refused.
    Bytes file = readBytes(golden + "png_palette_duplicate.png");
    file[16] = 0, file[17] = 0, file[18] = 0x02, file[19] = 0x58; // width 600
    file[20] = 0, file[21] = 0, file[22] = 0, file[23] = 1;       // height 1
    file[33] = 0x7F, file[34] = 0xFF, file[35] = 0xFF, file[36] = 0xF0;
    std::vector<int> got;
    EXPECT_EQ(readPens(file, ConverterSettings{}, 0, 0, got),
              "source pic is too wide for mode 0: 600 pixels pack into 300 bytes a row, at most 256");
    ConverterSettings mode1;
    mode1.mode = 1;
    EXPECT_NE(readPens(file, mode1, 0, 0, got).find("declares 2147483632 bytes, past the end of the file"),
              std::string::npos);
    // The same for a BMP read with pens: its header claims 513 x 1 and 2 GB of pixels it does not hold.
    Bytes bmp = readBytes(golden + "bmp24_pens.bmp");
    put32(bmp, 18, 513);
    put32(bmp, 22, 1);
    EXPECT_EQ(readPens(bmp, withPens({0, 26}), 0, 0, got),
              "source pic is too wide for mode 0: 513 pixels pack into 257 bytes a row, at most 256");
    // A header that claims an absurd size is refused as it is.
    file[16] = 0, file[17] = 0, file[18] = 0xEA, file[19] = 0x60;
    file[20] = 0, file[21] = 0, file[22] = 0xEA, file[23] = 0x60;
    EXPECT_EQ(readPens(file, ConverterSettings{}, 0, 0, got),
              "source pic is not a usable picture: picture size 60000 x 60000 is too large (at most 65535 "
              "pixels a side and 2^26 in all)");
}

} // namespace

namespace {

// The warnings readSourcePicture gives for file under settings.
std::vector<std::string> pictureWarnings(const Bytes& file, ConverterSettings settings) {
    auto converter = freshConverter();
    buildPackTable(*converter, settings.mode);
    settings.sourcePath = "pic";
    FilePtr source = fileWith(file);
    EXPECT_EQ(readSourcePicture(*converter, settings, source.get()), "");
    return converter->warnings;
}

TEST(SourceWarnings, IndicesPastTheModesPensAndColoursFarFromEveryPen) {
    using Lines = std::vector<std::string>;
    ConverterSettings mode1;
    mode1.mode = 1;
    // Rows stored bottom-up and top-down.
    for (bool topDown : {false, true}) {
        EXPECT_EQ(
            pictureWarnings(makeBmp(5, 1, {0, 1, 4, 7, 4}, topDown), mode1),
            Lines{"source pic: 3 pixels use palette indices past mode 1's 4 pens (4, 7): only the index's "
                  "low bits count, so index 4 becomes pen 0"});
    }
    EXPECT_EQ(pictureWarnings(makeBmp(4, 1, {0, 1, 2, 15}), ConverterSettings{}), Lines{});
    // With -p black and white the greys near the middle are far from both; the fourth is only counted.
    EXPECT_EQ(
        pictureWarnings(makeBmp(8, 1, {10, 128, 128, 100, 240, 150, 160, 170}), withPens({0, 26}, 2)),
        (Lines{"source pic: colour #808080 (first at x 1, y 0) is far from every -p colour: it became pen "
               "1, firmware colour 26 (#FFFFFF)",
               "source pic: colour #646464 (first at x 3, y 0) is far from every -p colour: it became pen "
               "0, firmware colour 0 (#000000)",
               "source pic: colour #969696 (first at x 5, y 0) is far from every -p colour: it became pen "
               "1, firmware colour 26 (#FFFFFF)",
               "source pic: more colours are far from every -p colour than the 3 named"}));
    // The half level of the firmware colours as some palettes give it (0x6E) is near enough.
    EXPECT_EQ(pictureWarnings(makeBmp(2, 1, {0x6E, 0xFF}), withPens({0, 13, 26}, 0)), Lines{});
}

} // namespace
