// Runs the CPC example (examples/cpc) on an emulated Z80 until it halts, then checks what a CPC would
// show: the screen memory at &C000, decoded through the mode 0 layout and the inks the program gave the
// Gate Array, against the loading screen with maprender's picture of the room and the hero drawn over
// it, pixel for pixel; and the room decompressed into RAM against mapexport's bin output.
//
// cpc_example_check game.bin game.map title.png forest.png rooms.bin hero.png
#include "game.h"
#include "picture.h"
#include "z80_machine.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned loadAddress = 0x4000;
constexpr unsigned screenAddress = 0xc000;
constexpr int screenWidth = 160; // mode 0 pixels
constexpr int screenHeight = 200;
constexpr int roomWidth = 96; // pixels of 12 cells of 8
constexpr int roomHeight = 128;
constexpr int roomsAcross = 2;
constexpr int roomBytes = 96;

// The Gate Array's 32 colour numbers as red, green, blue levels (0, 1, 2 for 0, 128, 255).
constexpr std::array<const char*, 32> hardwareLevels = {
    "111", "111", "021", "221", "001", "201", "011", "211", "201", "221", "220",
    "222", "200", "202", "210", "212", "001", "021", "020", "022", "000", "002",
    "010", "012", "101", "121", "120", "122", "100", "102", "110", "112"};

std::uint32_t hardwareColour(unsigned number) {
    static const std::uint32_t level[3] = {0, 128, 255};
    const char* rgb = hardwareLevels[number & 31];
    return level[rgb[0] - '0'] << 16 | level[rgb[1] - '0'] << 8 | level[rgb[2] - '0'];
}

// The mode 0 byte: the left pixel's pen bits 0-3 in bits 7, 3, 5, 1, the right pixel's in 6, 2, 4, 0.
unsigned mode0Pen(unsigned byte, int pixel) {
    const unsigned b = byte << pixel; // the right pixel's bits moved where the left one's are
    return (b >> 7 & 1) | (b >> 3 & 1) << 1 | (b >> 5 & 1) << 2 | (b >> 1 & 1) << 3;
}

// Screen line y starts at (y mod 8) x 2048 + (y div 8) x 80 bytes from &C000.
unsigned screenByte(const Z80Memory& memory, int x, int y) {
    return memory[screenAddress + static_cast<unsigned>((y % 8) * 2048 + (y / 8) * 80 + x / 2)];
}

bool loadPicture(const std::string& path, Picture& picture) {
    std::string reason;
    const std::vector<unsigned char> bytes = readWholeFile(path, reason);
    if (bytes.empty() || !decodePicture(bytes.data(), bytes.size(), picture, reason)) {
        std::printf("%s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

std::uint32_t colourAt(const Picture& picture, int x, int y) {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.header.width) +
                           static_cast<std::size_t>(x);
    return (picture.header.indexed ? picture.palette[picture.indices[at]] : picture.colours[at]) & 0xffffff;
}

int distance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255);
        sum += d * d;
    }
    return sum;
}

// The address of a global in the linker's map file ("     00004AFE  _room ...").
unsigned symbolAddress(const std::string& mapPath, const std::string& symbol) {
    std::ifstream map(mapPath);
    std::string line;
    while (std::getline(map, line)) {
        std::istringstream words(line);
        std::string value;
        std::string name;
        while (words >> value >> name) {
            if (name == symbol) {
                return static_cast<unsigned>(std::stoul(value, nullptr, 16));
            }
            words >> name; // the "|" between columns
            if (name != "|") {
                break;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::puts("usage: cpc_example_check game.bin game.map title.png forest.png rooms.bin hero.png");
        return 2;
    }
    std::string reason;
    const std::vector<unsigned char> program = readWholeFile(argv[1], reason);
    const std::vector<unsigned char> rooms = readWholeFile(argv[5], reason);
    Picture title;
    Picture forest;
    Picture hero;
    if (program.empty() || rooms.size() < static_cast<std::size_t>((GAME_ROOM + 1) * roomBytes) ||
        program.size() > screenAddress - loadAddress || !loadPicture(argv[3], title) ||
        !loadPicture(argv[4], forest) || !loadPicture(argv[6], hero)) {
        std::printf("cannot use the inputs %s\n", reason.c_str());
        return 1;
    }

    // Memory as the firmware leaves it matters not: fill it with a pattern that no output has.
    Z80Memory memory;
    memory.fill(0xa5);
    std::copy(program.begin(), program.end(), memory.begin() + loadAddress);
    Z80Start start;
    start.pc = loadAddress;
    start.sp = 0xbff8; // where the firmware's stack would be
    const Z80Run run = runZ80(memory, start, 400'000'000);
    if (!run.halted) {
        std::puts("the program did not halt");
        return 1;
    }
    std::printf("halted after %llu T-states (%.2f s at 4 MHz)\n",
                static_cast<unsigned long long>(run.tstates), static_cast<double>(run.tstates) / 4e6);

    // The Gate Array: pen selects, colours and the mode, in the order they came.
    std::array<unsigned, 17> inks{};
    std::array<bool, 17> inked{};
    unsigned pen = 0;
    int mode = -1;
    for (const Z80PortWrite& write : run.portWrites) {
        if ((write.port >> 8) != 0x7f) {
            continue;
        }
        switch (write.value >> 6) {
        case 0:
            pen = write.value & 0x10 ? 16 : write.value & 15;
            break;
        case 1:
            inks[pen] = write.value & 31;
            inked[pen] = true;
            break;
        case 2:
            mode = static_cast<int>(write.value & 3);
            break;
        default:
            break;
        }
    }
    int failures = 0;
    if (mode != 0) {
        std::printf("the program left the screen in mode %d, not 0\n", mode);
        ++failures;
    }
    for (unsigned p = 0; p < 17; ++p) {
        if (!inked[p]) {
            std::printf("%s %u got no ink\n", p == 16 ? "the border" : "pen", p);
            ++failures;
        }
    }

    // The room in RAM is mapexport's room.
    const unsigned roomAddress = symbolAddress(argv[2], "_room");
    for (int i = 0; roomAddress != 0 && i < roomBytes; ++i) {
        if (memory[roomAddress + static_cast<unsigned>(i)] != rooms[GAME_ROOM * roomBytes + i]) {
            std::printf("room byte %d is %u, mapexport wrote %u\n", i,
                        memory[roomAddress + static_cast<unsigned>(i)], rooms[GAME_ROOM * roomBytes + i]);
            ++failures;
        }
    }
    if (roomAddress == 0) {
        std::printf("%s names no _room\n", argv[2]);
        ++failures;
    }

    // The picture the screen should show: the loading screen, the room where the program draws it
    // (through the same inks: the sheet's colours that no ink has become the nearest ink, as gfxcut
    // made them), the hero over it but for its transparent pen 0.
    std::array<std::uint32_t, 16> inkColours{};
    for (unsigned p = 0; p < 16; ++p) {
        inkColours[p] = hardwareColour(inks[p]);
    }
    const int roomLeft = GAME_ROOM % roomsAcross * roomWidth;
    const int roomTop = GAME_ROOM / roomsAcross * roomHeight;
    int mismatches = 0;
    int remapped = 0;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            std::uint32_t expected = colourAt(title, x, y);
            const int rx = x - 2 * GAME_ROOM_X;
            const int ry = y - GAME_ROOM_Y;
            if (rx >= 0 && rx < roomWidth && ry >= 0 && ry < roomHeight) {
                const std::uint32_t drawn = colourAt(forest, roomLeft + rx, roomTop + ry);
                expected = inkColours[0];
                for (const std::uint32_t ink : inkColours) {
                    expected = distance(drawn, ink) < distance(drawn, expected) ? ink : expected;
                }
                remapped += expected != drawn;
            }
            const int hx = x - 2 * GAME_HERO_X;
            const int hy = y - GAME_HERO_Y;
            if (hx >= 0 && hx < hero.header.width && hy >= 0 && hy < hero.header.height &&
                hero.indices[static_cast<std::size_t>(hy * hero.header.width + hx)] != 0) {
                expected = colourAt(hero, hx, hy);
            }
            const std::uint32_t shown = inkColours[mode0Pen(screenByte(memory, x, y), x % 2)];
            if (shown != expected && ++mismatches <= 10) {
                std::printf("pixel %d,%d shows %06X, expected %06X\n", x, y, shown, expected);
            }
        }
    }
    if (mismatches != 0) {
        std::printf("%d of %d pixels differ\n", mismatches, screenWidth * screenHeight);
        ++failures;
    }
    std::printf("%d room pixels took the nearest ink of a colour no ink has\n", remapped);
    return failures == 0 ? 0 : 1;
}
