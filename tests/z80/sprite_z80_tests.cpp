// A mirrored or shifted masked sprite from gfxcut drawn by a small Z80 routine (draw_masked.asm, built by
// pasmo) over a background at odd and even pixel columns: the screen must show the picture drawn there.
#include "fixtures.h"
#include "z80_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr int screenAddress = 0x4000;
constexpr int screenStride = 64; // bytes a line, as draw_masked.asm steps
constexpr int screenLines = 8;

// The numbers a C header defines: "#define NAME 4 /* ... */".
std::map<std::string, int> headerConstants(const std::string& path) {
    std::map<std::string, int> constants;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string define;
        std::string name;
        int value = 0;
        if (words >> define >> name >> value && define == "#define") {
            constants[name] = value;
        }
    }
    return constants;
}

// The mode 0 byte of two pens, found through the tests' own unpacker.
unsigned char packPair(int left, int right) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::vector<int> pens = unpackByte(0, static_cast<unsigned char>(byte));
        if (pens[0] == left && pens[1] == right) {
            return static_cast<unsigned char>(byte);
        }
    }
    return 0;
}

TEST(SpriteOnZ80, MirroredAndShiftedCopiesDrawTheirPixels) {
    std::string reason;
    const std::vector<unsigned char> routine = readWholeFile(SPRITE_ROUTINE, reason);
    ASSERT_FALSE(routine.empty()) << reason;

    // A 6 x 4 mode 0 sprite, pen 0 transparent, with holes and an asymmetric shape.
    constexpr int spriteWidth = 6;
    constexpr int spriteHeight = 4;
    const Bytes pixels = {0, 3, 3,  3,  0,  0, //
                          5, 1, 0,  2,  9,  0, //
                          0, 7, 7,  0,  0,  4, //
                          0, 0, 12, 12, 15, 15};
    const std::filesystem::path folder = std::filesystem::path(SPRITE_TEST_WORK) / "sprite_on_z80";
    std::filesystem::create_directories(folder);
    const std::string source = (folder / "sprite.bmp").string();
    const Bytes file = makeBmp(spriteWidth, spriteHeight, pixels);
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const std::string target = (folder / "sprite.bin").string();
    const std::string header = (folder / "sprite.h").string();
    const std::string script = (folder / "sprite.cut").string();
    std::ofstream(script) << "0 0 1 1 1 1 sprite\n";
    // The real program, as a game's build runs it.
    const std::string command = std::string(SPRITE_GFXCUT) + " -m 0 -x 3 -y 4 -t 0 -M -s -l " + header + " " +
                                source + " " + target + " < " + script;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream written(target, std::ios::binary);
    const Bytes sprite{std::istreambuf_iterator<char>(written), {}};
    std::map<std::string, int> constants = headerConstants(header);
    ASSERT_EQ(constants.count("sprite_MIRROR"), 1u);

    struct Case {
        bool mirrored;
        int column; // the sprite's left pixel on the screen
    };
    for (const Case test : {Case{false, 5}, Case{true, 7}, Case{true, 4}, Case{false, 0}}) {
        SCOPED_TRACE(::testing::Message()
                     << (test.mirrored ? "mirrored" : "as drawn") << " at column " << test.column);
        // The copy a game picks for the column: shifted by column mod 2, drawn from byte column div 2.
        const int shift = test.column % 2;
        const int offset =
            (test.mirrored ? constants["sprite_MIRROR"] : 0) + (shift == 0 ? 0 : constants["sprite_BYTES"]);
        const int width = shift == 0 ? constants["sprite_WIDTH"] : constants["sprite_SHIFTED_WIDTH"];

        // Background pens 1..15 in a pattern; the sprite goes on at line 2.
        std::vector<std::vector<int>> expected(screenLines, std::vector<int>(screenStride * 2));
        Z80Memory memory{};
        for (int y = 0; y < screenLines; ++y) {
            for (int x = 0; x < screenStride * 2; ++x) {
                expected[y][x] = (x * 3 + y * 5) % 15 + 1;
            }
            for (int k = 0; k < screenStride; ++k) {
                memory[static_cast<std::size_t>(screenAddress + y * screenStride + k)] =
                    packPair(expected[y][2 * k], expected[y][2 * k + 1]);
            }
        }
        const int top = 2;
        for (int y = 0; y < spriteHeight; ++y) {
            for (int x = 0; x < spriteWidth; ++x) {
                const int pen = pixels[static_cast<std::size_t>(y * spriteWidth +
                                                                (test.mirrored ? spriteWidth - 1 - x : x))];
                if (pen != 0) {
                    expected[top + y][test.column + x] = pen;
                }
            }
        }

        const int spriteAddress = 0x8000;
        std::copy_n(sprite.begin() + offset, 2 * width * spriteHeight, memory.begin() + spriteAddress);
        const int screenByte = screenAddress + top * screenStride + test.column / 2;
        const int parameters[] = {spriteAddress, screenByte, spriteHeight << 8 | width};
        for (int k = 0; k < 3; ++k) {
            memory[static_cast<std::size_t>(0x80 + 2 * k)] = static_cast<unsigned char>(parameters[k]);
            memory[static_cast<std::size_t>(0x81 + 2 * k)] = static_cast<unsigned char>(parameters[k] >> 8);
        }
        std::copy(routine.begin(), routine.end(), memory.begin() + 0x0100);
        const Z80Run run = runZ80(memory, {0x0100, 0xFF00, 0, 0}, 1000000);
        ASSERT_TRUE(run.halted);

        for (int y = 0; y < screenLines; ++y) {
            std::vector<int> shown;
            for (int k = 0; k < screenStride; ++k) {
                const std::vector<int> pens =
                    unpackByte(0, memory[static_cast<std::size_t>(screenAddress + y * screenStride + k)]);
                shown.insert(shown.end(), pens.begin(), pens.end());
            }
            EXPECT_EQ(shown, expected[y]) << "line " << y;
        }
    }
}

} // namespace
