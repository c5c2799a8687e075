// The loading screen's line order and the AMSDOS header, against tables of addresses and fields; gfxcut's
// -f scr, -H and -c zx0 runs.
#include "converter_settings.h"
#include "fixtures.h"
#include "run.h"
#include "screen.h"
#include "zx0.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Lines with distinct bytes land at the addresses the CPC shows them from; the bytes between the 2 KiB
// blocks' last lines and their ends stay zero.
TEST(Screen, LinesLandAtTheirAddresses) {
    // 200 rows of 96 bytes, more than the 80 a line shows, so buildScreen must take only the first
    // 80 of each row; y + x * 7 + 1, wrapped to a byte, makes the rows differ from one another.
    std::vector<unsigned char> rows(200 * 96);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 96; ++x) {
            rows[static_cast<std::size_t>(y * 96 + x)] = static_cast<unsigned char>(y + x * 7 + 1);
        }
    }
    // The screen is filled with 0xee so that any byte buildScreen leaves unwritten would show; the
    // check below expects zeros there, so buildScreen must clear the gaps itself.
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
    // Counts how many of the 200 x 80 shown bytes screenLineOffset maps to each offset; a count
    // above 1 would mean two lines overlap.
    std::vector<int> covered(screenBytes, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 80; ++x) {
            ++covered[static_cast<std::size_t>(screenLineOffset(y) + x)];
        }
    }
    // 25 lines of 80 bytes fill 2000 of each 2048-byte block, so a byte that no line covers must
    // be zero and sit at offset 2000 or later within its block.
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

// The name, a length of 16384 = 0x4000, load address 0xC000 and entry 0 are put into a header
// first filled with 0xee, so any byte left unset would show. The type 2 lands at byte 18, the load
// address's high byte at 22, the length at 24-25 and again at 64-65, and the checksum low byte
// first at 67-68.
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

// The folder part is dropped, letters are upper-cased, and the base is padded with spaces to 8
// characters and the extension to 3. A base over 8 characters, an extension over 3, a space, an
// empty base or a second dot is refused, and the failure must quote the path.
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
        // Twelve zeroed bytes, of which only the first 11 are compared, so amsdosName need not end
        // the name with a zero.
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

class ScreenRun : public ::testing::Test {
  protected:
    std::filesystem::path folder;
    void SetUp() override {
        folder = std::filesystem::path(CONVERTER_TEST_WORK) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const char* name) const { return (folder / name).string(); }
    void write(const std::string& file, const Bytes& bytes) {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes read(const std::string& file) {
        std::ifstream stream(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(stream), {});
    }
    // Runs gfxcut on source with settings as given, a script that must stay unread; returns the failure.
    std::string run(ConverterSettings& settings, const std::string& source, const std::string& target,
                    std::vector<std::string>* warnings = nullptr) {
        settings.sourcePath = source.c_str();
        settings.targetPath = target.c_str();
        FilePtr script = fileWith(std::string("0 0 1 1 1 1\n"));
        auto converter = freshConverter();
        std::string failure = runConverter(*converter, settings, script.get()).line;
        // A script position of 0 shows that screen runs never read the script, whether they
        // succeed or fail.
        EXPECT_EQ(std::ftell(script.get()), 0) << "the script was read";
        if (warnings != nullptr) {
            *warnings = converter->warnings;
        }
        return failure;
    }
};

// Pixel (x, y) of a 160 x 200 picture whose every line differs: the first two pixels hold the line number.
int distinctLinesPen(int x, int y) {
    return x == 0 ? y >> 4 : x == 1 ? y & 15 : (x * 5 + y * 3 + x / 7) & 15;
}

// Every line of a 160 x 200 mode 0 picture lands at its address: (y mod 8) x 2048 + (y div 8) x 80 from
// &C000, its pixels as the CPC shows them; the rest of each 2 KiB block is zero. -H puts the header
// first; -c zx0 gives one stream that decodes to the same screen.
TEST_F(ScreenRun, EveryLineOfAMode0PictureAtItsAddress) {
    Bytes pixels(160 * 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 160; ++x) {
            pixels[static_cast<std::size_t>(y * 160 + x)] =
                static_cast<unsigned char>(distinctLinesPen(x, y));
        }
    }
    const std::string source = path("picture.bmp");
    write(source, makeBmp(160, 200, pixels));

    ConverterSettings plain;
    plain.format = OutputFormat::scr;
    ASSERT_EQ(run(plain, source, path("screen.scr")), "");
    const Bytes screen = read(path("screen.scr"));
    ASSERT_EQ(screen.size(), 16384u);
    std::vector<bool> shown(16384, false);
    for (int y = 0; y < 200; ++y) {
        // For y = 9 this is 0xC000 + 1 x 2048 + 1 x 80 = 0xC850.
        const int address = 0xC000 + (y % 8) * 2048 + (y / 8) * 80;
        for (int byte = 0; byte < 80; ++byte) {
            shown[static_cast<std::size_t>(address - 0xC000 + byte)] = true;
            // In mode 0 a byte holds two pixels, so byte k of a line must unpack to the pens of
            // pixels 2k and 2k + 1.
            const std::vector<int> pens =
                unpackByte(0, screen[static_cast<std::size_t>(address - 0xC000 + byte)]);
            ASSERT_EQ(pens[0], distinctLinesPen(byte * 2, y)) << "line " << y << " byte " << byte;
            ASSERT_EQ(pens[1], distinctLinesPen(byte * 2 + 1, y)) << "line " << y << " byte " << byte;
        }
    }
    for (std::size_t offset = 0; offset < shown.size(); ++offset) {
        if (!shown[offset]) {
            ASSERT_EQ(screen[offset], 0) << "unshown byte " << offset;
        }
    }

    // With -H the file is the 128-byte header followed by the same 16384 bytes, and bytes 1 to 11
    // hold the name taken from loading.scr.
    ConverterSettings headed;
    headed.format = OutputFormat::scr;
    headed.amsdosHeader = true;
    ASSERT_EQ(run(headed, source, path("loading.scr")), "");
    const Bytes file = read(path("loading.scr"));
    ASSERT_EQ(file.size(), 128u + 16384u);
    EXPECT_EQ(std::string(file.begin() + 1, file.begin() + 12), "LOADING SCR");
    EXPECT_TRUE(Bytes(file.begin() + 128, file.end()) == screen);

    // The zx0 stream must decode to exactly the screen written without compression.
    ConverterSettings compressed;
    compressed.format = OutputFormat::scr;
    compressed.compression = Compression::zx0;
    ASSERT_EQ(run(compressed, source, path("packed.zx0")), "");
    const Bytes stream = read(path("packed.zx0"));
    Bytes decoded;
    std::string reason;
    ASSERT_TRUE(decompressZx0(stream.data(), stream.size(), decoded, reason)) << reason;
    EXPECT_TRUE(decoded == screen);
}

// A picture wider or taller than the mode's screen is refused with both sizes; a smaller one is padded
// with pen 0 and a warning. Mode 1's screen is 320 pixels wide, mode 2's 640.
TEST_F(ScreenRun, PicturesLargerThanTheScreenAreRefusedSmallerOnesPadded) {
    // A mode's screen is 160 pixels wide times 2 to the mode's power, and a byte holds 2 << mode
    // pixels. For mode 2 at width 640, lastByte is 640 / 8 - 1 = 79; for mode 1 at width 8 it is 8
    // / 4 - 1 = 1.
    const struct {
        int mode, width, height;
        const char* failure; // nullptr: a warning
    } cases[] = {
        {0, 161, 200, "picture source.bmp is 161 x 200 pixels, larger than the mode 0 screen of 160 x 200"},
        {1, 320, 201, "picture source.bmp is 320 x 201 pixels, larger than the mode 1 screen of 320 x 200"},
        {2, 648, 8, "picture source.bmp is 648 x 8 pixels, larger than the mode 2 screen of 640 x 200"},
        {2, 640, 199, nullptr},
        {1, 8, 8, nullptr},
    };
    for (const auto& screenCase : cases) {
        SCOPED_TRACE(screenCase.width);
        const std::string source = path("source.bmp");
        // Every pixel is pen 1, so each byte of the picture is non-zero and the padding around it
        // can be told apart.
        write(source, makeBmp(screenCase.width, screenCase.height,
                              Bytes(static_cast<std::size_t>(screenCase.width * screenCase.height), 1)));
        const std::string target = path("screen.scr");
        // The target is removed first so that a refusal can be checked by its absence.
        std::filesystem::remove(target);
        ConverterSettings settings;
        settings.mode = screenCase.mode;
        settings.format = OutputFormat::scr;
        std::vector<std::string> warnings;
        const std::string failure = run(settings, source, target, &warnings);
        if (screenCase.failure != nullptr) {
            EXPECT_EQ(failure, screenCase.failure);
            EXPECT_FALSE(std::filesystem::exists(target));
        } else {
            EXPECT_EQ(failure, "");
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("smaller than the mode"), std::string::npos) << warnings[0];
            const Bytes screen = read(target);
            ASSERT_EQ(screen.size(), 16384u);
            const int lastLine = screenCase.height - 1;
            const std::size_t lastByte =
                static_cast<std::size_t>(screenCase.width / (2 << screenCase.mode) - 1);
            // The last byte of the last line must hold the picture, while the byte after it and
            // the first byte of the line below must be padding of zero.
            EXPECT_NE(
                screen[static_cast<std::size_t>((lastLine % 8) * 2048 + (lastLine / 8) * 80) + lastByte], 0);
            EXPECT_EQ(
                screen[static_cast<std::size_t>((lastLine % 8) * 2048 + (lastLine / 8) * 80) + lastByte + 1],
                0);
            const int below = screenCase.height;
            EXPECT_EQ(screen[static_cast<std::size_t>((below % 8) * 2048 + (below / 8) * 80)], 0);
        }
    }
}

// The options a screen does not take, and -H's own limits, each with its reason; nothing is written.
TEST_F(ScreenRun, OptionsThatDoNotApply) {
    const std::string source = path("source.bmp");
    write(source, makeBmp(8, 8, Bytes(64, 1)));
    // Each case sets its settings directly rather than scanning arguments, which is why the -t
    // case sets transparentPenText as well as transparentPen.
    const struct {
        const char* what;
        void (*set)(ConverterSettings&);
        const char* target;
        const char* failure;
    } cases[] = {
        {"-H without -f scr", [](ConverterSettings& s) { s.amsdosHeader = true; }, "a.bin",
         "-H adds the AMSDOS header of a loading screen: it takes -f scr"},
        {"-H with -c",
         [](ConverterSettings& s) {
             s.format = OutputFormat::scr;
             s.amsdosHeader = true;
             s.compression = Compression::zx0;
         },
         "a.scr",
         "-H is not for a compressed screen, which is not loaded where it is shown (leave out -c or -H)"},
        {"-H with -a",
         [](ConverterSettings& s) {
             s.format = OutputFormat::scr;
             s.amsdosHeader = true;
             s.appendOutput = true;
         },
         "a.scr", "-H starts the file with its header: it cannot append (leave out -a or -H)"},
        {"-t with -f scr",
         [](ConverterSettings& s) {
             s.format = OutputFormat::scr;
             s.transparentPen = 0;
             s.transparentPenText = "0";
         },
         "a.scr", "-f scr writes the picture as a screen: -t does not apply to it"},
        {"-z with -f scr",
         [](ConverterSettings& s) {
             s.format = OutputFormat::scr;
             s.zigZag = true;
         },
         "a.scr", "-f scr writes the picture as a screen: -z does not apply to it"},
        {"-H with a name AMSDOS cannot hold",
         [](ConverterSettings& s) {
             s.format = OutputFormat::scr;
             s.amsdosHeader = true;
         },
         "loading_screen.scr", nullptr},
    };
    for (const auto& optionCase : cases) {
        SCOPED_TRACE(optionCase.what);
        ConverterSettings settings;
        optionCase.set(settings);
        const std::string target = path(optionCase.target);
        const std::string failure = run(settings, source, target);
        if (optionCase.failure != nullptr) {
            EXPECT_EQ(failure, optionCase.failure);
        } else {
            EXPECT_EQ(failure,
                      "target " + target +
                          " has no AMSDOS name (-H takes a name of 1 to 8 characters and an extension "
                          "of up to 3)");
        }
        // In every case the target must not exist, even for the refused AMSDOS name, so each check
        // happens before the target is created.
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

} // namespace
