// Tells the user's files (pictures, cut scripts, tile descriptions, Tiled maps) from our earlier outputs.
#include "foreign_output.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

// Only the start of a file is looked at: a text larger than this is no script or description we know.
constexpr std::size_t lookedAt = 1 << 20;

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

std::uint32_t littleEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

bool isBmp(const std::string& bytes) {
    if (bytes.size() < 26 || !startsWith(bytes, "BM")) {
        return false;
    }
    // The size of the header after the file header: one of the versions pictures are written with.
    const std::uint32_t header = littleEndian32(bytes, 14);
    return header == 12 || header == 16 || header == 40 || header == 52 || header == 56 || header == 64 ||
           header == 108 || header == 124;
}

bool isPng(const std::string& bytes) {
    return bytes.size() >= 16 && startsWith(bytes, "\x89PNG\r\n\x1a\n") && bytes.compare(12, 4, "IHDR") == 0;
}

// The text's lines without their line ends; false when it holds bytes no text holds.
bool textLines(const std::string& bytes, std::vector<std::string>& lines) {
    std::string line;
    for (const char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (byte < 0x20 && byte != '\t' && byte != '\r') {
            return false;
        } else if (byte != '\r') {
            line += character;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return true;
}

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

// A cut command: six whole numbers (a sign allowed after the first), each pair split by one character.
bool isCutCommand(const std::string& line) {
    std::size_t at = 0;
    for (int number = 0; number < 6; ++number) {
        if (number > 0) {
            if (at >= line.size()) {
                return false;
            }
            ++at; // the one character between two numbers
            if (at < line.size() && (line[at] == '-' || line[at] == '+')) {
                ++at;
            }
        }
        if (at >= line.size() || !isDigit(line[at])) {
            return false;
        }
        while (at < line.size() && isDigit(line[at])) {
            ++at;
        }
    }
    return true;
}

// Lines that start with a digit are commands, every other line a comment; at least one command.
bool isCutScript(const std::vector<std::string>& lines) {
    bool command = false;
    for (const std::string& line : lines) {
        if (!line.empty() && isDigit(line[0])) {
            if (!isCutCommand(line)) {
                return false;
            }
            command = true;
        }
    }
    return command;
}

// The 28 header numbers, one a line, each a number first, and a table after them.
bool isTileDescription(const std::vector<std::string>& lines) {
    constexpr std::size_t headerLines = 28;
    if (lines.size() <= headerLines) {
        return false;
    }
    for (std::size_t i = 0; i < headerLines; ++i) {
        std::string line = lines[i];
        if (i == 0 && startsWith(line, "\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        if (line.empty() || !isDigit(line[0])) {
            return false;
        }
    }
    return true;
}

bool isTiledMap(const std::string& bytes) {
    const std::size_t start = bytes.find_first_not_of(" \t\r\n", startsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0);
    if (start == std::string::npos) {
        return false;
    }
    const std::string head = bytes.substr(start, 4096);
    if (startsWith(head, "<?xml") || startsWith(head, "<map")) {
        return head.find("<map") != std::string::npos;
    }
    return startsWith(head, "{") && head.find("\"tilewidth\"") != std::string::npos &&
           head.find("\"layers\"") != std::string::npos;
}

} // namespace

std::string foreignContent(const std::string& path, OwnOutput own) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        return {};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {};
    }
    std::string bytes(lookedAt + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (isBmp(bytes)) {
        return "a BMP picture";
    }
    if (isPng(bytes)) {
        return "a PNG picture";
    }
    if (isTiledMap(bytes)) {
        return own == OwnOutput::tiledMap ? "" : "a Tiled map";
    }
    std::vector<std::string> lines;
    if (bytes.size() > lookedAt || !textLines(bytes, lines)) {
        return {};
    }
    if (isCutScript(lines)) {
        const bool ours = own == OwnOutput::mapexportCutScript &&
                          bytes.find("\n# made by mapexport from ") != std::string::npos;
        return ours ? "" : "a cut script";
    }
    return isTileDescription(lines) ? "a tile description" : "";
}

std::string foreignOutputProblem(const std::string& path, OwnOutput own) {
    const std::string content = foreignContent(path, own);
    return content.empty() ? "" : path + " holds " + content + ": not written over";
}
