// Tests of -p auto and -d: the chosen palette against every choice and against median cut on a table of
// pictures, the pens' order, dithering's average colour, and the run's line for too many colours.
#include "arguments.h"
#include "auto_palette.h"
#include "firmware_colours.h"
#include "fixtures.h"
#include "picture.h"
#include "run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A small deterministic generator for the noisy pictures.
std::uint32_t nextRandom(std::uint32_t& state) {
    // A linear congruential step that wraps modulo 2^32. Only the top 24 bits are returned,
    // because the low bits of a power-of-two generator repeat with short periods. Callers masking
    // with 0xFFFFFF therefore keep every returned bit.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// name labels failures and the printed table. colours holds one ARGB value per pixel, with alpha
// in the top byte.
struct TestPicture {
    const char* name;
    std::vector<std::uint32_t> colours;
};

// Gradients, noise, a few colours with slight variations, and the reader's test pictures.
std::vector<TestPicture> testPictures() {
    std::vector<TestPicture> pictures;
    TestPicture gradient{"gradient 64 x 32", {}};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Red rises 4 per column (0..252), green rises 8 per row (0..248) and blue falls 2 per
            // column (255..129). Every pixel is opaque.
            gradient.colours.push_back(
                static_cast<std::uint32_t>(0xFF000000u | (x * 4) << 16 | (y * 8) << 8 | (255 - x * 2)));
        }
    }
    pictures.push_back(gradient);
    TestPicture sky{"sky to sea 32 x 64", {}};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 32; ++x) {
            // t runs 0..252, so red is 0..84, green is 100..226 and blue is 255..192. Each row is
            // a single colour, so the histogram holds at most 64 colours.
            const int t = y * 4;
            sky.colours.push_back(
                static_cast<std::uint32_t>(0xFF000000u | (t / 3) << 16 | (100 + t / 2) << 8 | (255 - t / 4)));
        }
    }
    pictures.push_back(sky);
    TestPicture noise{"noise 48 x 48", {}};
    // This state carries on into the jitter of the next picture, so both pictures come out the
    // same on every run.
    std::uint32_t state = 7;
    for (int k = 0; k < 48 * 48; ++k) {
        noise.colours.push_back(0xFF000000u | (nextRandom(state) & 0xFFFFFF));
    }
    pictures.push_back(noise);
    TestPicture art{"six colours, jittered", {}};
    const std::uint32_t inks[6] = {0x102030, 0xE0E0E0, 0xC03020, 0x30A040, 0x2040C0, 0xF0D040};
    for (int k = 0; k < 40 * 40; ++k) {
        // The jitter of 0..8 is added to all three channels at once. No ink channel is above 0xF0,
        // so adding at most 8 never carries into the next channel.
        const std::uint32_t jitter = nextRandom(state) % 9;
        // Runs of 7 pixels share an ink. The k / 40 term shifts the pattern by one ink on each row
        // of 40.
        art.colours.push_back(0xFF000000u | (inks[(k / 7 + k / 40) % 6] + jitter * 0x010101u));
    }
    pictures.push_back(art);
    for (const char* file : {"colours-rgb.png", "colours-24bit.bmp", "grey-8.png"}) {
        std::ifstream stream(std::string(CONVERTER_TEST_PICTURES) + "/" + file, std::ios::binary);
        // A file that cannot be decoded fails the check below and is left out, so the table may
        // hold fewer pictures.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), {}};
        Picture picture;
        std::string reason;
        if (decodePicture(bytes.data(), bytes.size(), picture, reason)) {
            TestPicture decoded{file, picture.colours};
            // For indexed pictures, each index's palette colour is appended after picture.colours.
            if (picture.header.indexed) {
                for (std::uint8_t index : picture.indices) {
                    decoded.colours.push_back(picture.palette[index]);
                }
            }
            pictures.push_back(decoded);
        }
    }
    return pictures;
}

// The least error of any choice of size firmware colours, tried one by one.
std::uint64_t bestErrorOfAll(const std::vector<ColourCount>& histogram, int size, int from = 0,
                             std::vector<std::int32_t> chosen = {}) {
    // Once size indices are chosen, that choice is scored.
    if (static_cast<int>(chosen.size()) == size) {
        return paletteError(histogram, chosen);
    }
    // Stays at UINT64_MAX when too few indices remain to fill the choice.
    std::uint64_t best = UINT64_MAX;
    // Indices only ever rise from from, so each set of 27 firmware colours is tried once. That is
    // 351 sets for 2 pens and 17550 for 4.
    for (int f = from; f < 27; ++f) {
        chosen.push_back(f);
        best = std::min(best, bestErrorOfAll(histogram, size, f + 1, chosen));
        chosen.pop_back();
    }
    return best;
}

TEST(AutoPalette, ExactForTwoPensAndNeverWorseThanMedianCut) {
    for (const TestPicture& picture : testPictures()) {
        const std::vector<ColourCount> histogram =
            colourHistogram(picture.colours.data(), picture.colours.size(), false);
        for (int mode = 0; mode < 3; ++mode) {
            // Mode 0 allows 16 pens, mode 1 allows 4 and mode 2 allows 2.
            const int pens = mode == 0 ? 16 : mode == 1 ? 4 : 2;
            const std::vector<std::int32_t> chosen = choosePalette(histogram, pens);
            const std::uint64_t error = paletteError(histogram, chosen);
            const std::uint64_t cut = paletteError(histogram, medianCutPalette(histogram, pens));
            EXPECT_LE(error, cut) << picture.name << " mode " << mode;
            // The chooser may return fewer pens than the mode allows, never more.
            EXPECT_LE(static_cast<int>(chosen.size()), pens);
            std::printf("%-24s mode %d: -p auto %12llu, median cut %12llu\n", picture.name, mode,
                        static_cast<unsigned long long>(error), static_cast<unsigned long long>(cut));
            // Only 2 pens are checked against every choice, since the exhaustive search grows too
            // fast for 16.
            if (mode == 2) {
                EXPECT_EQ(error, bestErrorOfAll(histogram, 2)) << picture.name;
            }
        }
    }
}

TEST(AutoPalette, ExactForFourPensOnSmallPictures) {
    // Three pictures of 40 random opaque pixels keep the histograms small enough for the 17550-set
    // search of 4 pens.
    std::uint32_t state = 11;
    for (int picture = 0; picture < 3; ++picture) {
        std::vector<std::uint32_t> colours;
        colours.reserve(40);
        for (int k = 0; k < 40; ++k) {
            colours.push_back(0xFF000000u | (nextRandom(state) & 0xFFFFFF));
        }
        const std::vector<ColourCount> histogram = colourHistogram(colours.data(), colours.size(), false);
        EXPECT_EQ(paletteError(histogram, choosePalette(histogram, 4)), bestErrorOfAll(histogram, 4));
    }
}

TEST(AutoPalette, PensInOrderOfUseAndOnlyThoseUsed) {
    // 5 pixels near bright yellow (24), 3 of black (0), 1 of bright red (6): three pens in mode 1.
    std::vector<std::uint32_t> colours(5, 0xFFF8F808u);
    colours.insert(colours.end(), 3, 0xFF000000u);
    colours.push_back(0xFFFF0000u);
    // Transparent pixels do not count under -t.
    colours.insert(colours.end(), 20, 0x00FFFFFFu);
    // The true argument drops the 20 transparent pixels, so their white never competes for a pen.
    const std::vector<ColourCount> histogram = colourHistogram(colours.data(), colours.size(), true);
    // Pens come in order of pixel count (5, 3, then 1). Only three are returned although 4 are
    // allowed.
    EXPECT_EQ(choosePalette(histogram, 4), (std::vector<std::int32_t>{24, 0, 6}));
}

TEST(Dithering, KeepsTheAverageColourWhereNearestPensCannot) {
    // A flat dark grey between black (0) and grey (13): nearest pens make it all black; dithered, the pens
    // average out near the grey.
    const std::int32_t pens[2] = {0, 13};
    const std::uint32_t penColours[2] = {firmwareColour(0), firmwareColour(13)};
    const std::vector<std::uint32_t> colours(16 * 16, 0xFF404040u);
    for (Dithering dithering : {Dithering::none, Dithering::floydSteinberg, Dithering::ordered}) {
        const std::vector<unsigned char> result =
            ditherPens(colours.data(), 16, 16, penColours, 0, 2, dithering, -1);
        double sum = 0;
        for (unsigned char pen : result) {
            // Sums the low byte of each chosen pen's colour. The input's low byte is 0x40, which
            // gives the target of 64.
            sum += (firmwareColour(pens[pen]) & 255);
        }
        const double mean = sum / static_cast<double>(result.size());
        if (dithering == Dithering::none) {
            // Without dithering every pixel takes pen 0, whose low byte averages to 0 here.
            EXPECT_EQ(mean, 0.0);
        } else {
            EXPECT_NEAR(mean, 64.0, 6.0) << static_cast<int>(dithering);
        }
        // The same input gives the same pens.
        EXPECT_EQ(ditherPens(colours.data(), 16, 16, penColours, 0, 2, dithering, -1), result);
    }
}

TEST(AutoPaletteRun, TooManyColoursNeedsADitheringChoice) {
    const std::filesystem::path folder = std::filesystem::path(CONVERTER_TEST_WORK) / "auto_palette_run";
    std::filesystem::create_directories(folder);
    const std::string source = std::string(CONVERTER_TEST_PICTURES) + "/colours-rgb.png";
    const std::string target = (folder / "t.bin").string();
    // Clears any file left from an earlier run, so the existence check for the refused case
    // reflects this run only.
    std::filesystem::remove(target);
    struct Case {
        std::vector<const char*> options;
        bool refused;
    };
    for (const Case& test :
         {Case{{"-m", "2", "-p", "auto"}, true}, Case{{"-m", "2", "-p", "auto", "-d", "none"}, false},
          Case{{"-m", "2", "-p", "auto", "-d", "fs"}, false}}) {
        std::vector<const char*> arguments = {"gfxcut"};
        arguments.insert(arguments.end(), test.options.begin(), test.options.end());
        arguments.push_back(source.c_str());
        arguments.push_back(target.c_str());
        ConverterSettings settings;
        // An empty string from scanArguments means the options were accepted.
        ASSERT_EQ(scanArguments(static_cast<int>(arguments.size()), arguments.data(), settings), "");
        FilePtr script = fileWith(std::string("0 0 1 1 1 1\n"));
        auto converter = freshConverter();
        // An empty line means the run succeeded. Otherwise it holds the refusal text.
        const std::string line = runConverter(*converter, settings, script.get()).line;
        if (test.refused) {
            EXPECT_NE(line.find("mode 2 holds 2: dither them with -d fs or -d ordered"), std::string::npos)
                << line;
            // A refused run must leave no output file behind.
            EXPECT_FALSE(std::filesystem::exists(target));
        } else {
            EXPECT_EQ(line, "");
            ASSERT_FALSE(converter->warnings.empty());
            EXPECT_NE(converter->warnings.front().find("-p auto chose the firmware colours"),
                      std::string::npos);
            // Removed so the next case starts without a target file.
            std::filesystem::remove(target);
        }
    }
}

} // namespace
