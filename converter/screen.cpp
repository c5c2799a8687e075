// The loading screen's line order and the AMSDOS header of a binary file.
#include "screen.h"

#include <cctype>
#include <cstring>
#include <filesystem>

void buildScreen(const unsigned char* rows, std::int32_t rowStride, std::int32_t rowCount,
                 unsigned char* screen) {
    // Clearing all 16384 bytes first keeps the 48 unshown bytes of each 2 KiB block at zero, and
    // any line that no row fills.
    std::memset(screen, 0, screenBytes);
    // The loop stops at whichever of rowCount and 200 comes first. Each line takes exactly 80
    // bytes from its row, whatever rowStride is. For example, y = 9 lands at 1 x 2048 + 1 x 80 =
    // 2128.
    for (std::int32_t y = 0; y < rowCount && y < screenLines; ++y) {
        std::memcpy(screen + screenLineOffset(y), rows + static_cast<std::ptrdiff_t>(y) * rowStride,
                    screenLineBytes);
    }
}

namespace {

// The characters our names take: letters, digits and a few marks every CPC disc tool accepts.
bool amsdosCharacter(char character) {
    // The cast keeps a negative char away from isalnum, which only takes unsigned char values or
    // EOF.
    return std::isalnum(static_cast<unsigned char>(character)) ||
           std::strchr("_-$#!&@", character) != nullptr;
}

} // namespace

std::string amsdosName(const char* path, char* name) {
    const std::string file = std::filesystem::path(path).filename().string();
    // The last dot splits the name: "a.b.c" gives base "a.b", whose '.' then fails the character
    // check.
    const std::size_t dot = file.rfind('.');
    const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    // A name such as ".scr" has an empty base and is refused.
    if (base.empty() || base.size() > 8 || extension.size() > 3) {
        return "target " + std::string(path) +
               " has no AMSDOS name (-H takes a name of 1 to 8 characters and an extension of up to 3)";
    }
    for (char character : base + extension) {
        if (!amsdosCharacter(character)) {
            return "target " + std::string(path) + " has the character '" + std::string(1, character) +
                   "', which an AMSDOS name cannot hold (-H takes letters, digits and _-$#!&@)";
        }
    }
    // Spaces pad both parts, so "pic.sc" becomes "PIC" and five spaces, then "SC" and one space.
    std::memset(name, ' ', 11);
    for (std::size_t index = 0; index < base.size(); ++index) {
        name[index] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[index])));
    }
    for (std::size_t index = 0; index < extension.size(); ++index) {
        name[8 + index] = static_cast<char>(std::toupper(static_cast<unsigned char>(extension[index])));
    }
    return {};
}

void buildAmsdosHeader(const char* name, std::uint32_t length, std::uint16_t load, std::uint16_t entry,
                       unsigned char* header) {
    std::memset(header, 0, amsdosHeaderBytes);
    // Each value is stored low byte first; only its low 16 bits are kept.
    auto put16 = [&](int at, std::uint32_t value) {
        header[at] = static_cast<unsigned char>(value);
        header[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    header[0] = 0; // user 0
    std::memcpy(header + 1, name, 11);
    header[18] = 2; // a binary file
    put16(21, load);
    put16(24, length);
    put16(26, entry);
    put16(64, length);
    // Bytes 64-66 hold the length as 24 bits, while bytes 24-25 hold only its low 16.
    header[66] = static_cast<unsigned char>(length >> 16);
    // The sum is taken after every field is in place, so it must come last; it is stored as 16
    // bits.
    std::uint32_t sum = 0;
    for (int index = 0; index <= 66; ++index) {
        sum += header[index];
    }
    put16(67, sum);
}
