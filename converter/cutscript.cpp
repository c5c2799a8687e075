// The cut script: reading its lines and numbers, and copying the blocks each command names.
#include "cutscript.h"
#include "format_text.h"
#include "wrap_arithmetic.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The script's numbers are 32-bit and wrap, so its arithmetic goes through the shared helpers.
constexpr auto add = wrapAdd;
constexpr auto sub = wrapSub;
constexpr auto mul = wrapMul;

// Line steps of Gray order: from offset 0 they visit 0, 1, 3, 2, 6, 7, 5, 4, then the next group of 8.
constexpr std::int32_t lineStepTable[8] = {1, 2, -1, 4, 1, -2, -1, 4};

// Reads one line without its line end; false at end of input (or on a read error) with nothing read.
bool readScriptLine(std::FILE* script, std::string& line) {
    line.clear();
    int character;
    while ((character = std::fgetc(script)) != EOF && character != '\n') {
        line.push_back(static_cast<char>(character));
    }
    return character == '\n' || !line.empty();
}

} // namespace

std::int32_t readScriptNumber(const char*& cursor) {
    bool negative = false;
    while (*cursor == '-') {
        negative = true;
        ++cursor;
    }
    // The first character counts as a digit whatever it is.
    std::uint32_t value = static_cast<unsigned char>(*cursor++) - 48u;
    while (*cursor >= '0' && *cursor <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(*cursor++ - '0');
    }
    ++cursor; // the one separator, whatever it is
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::string runCutCommand(Converter& converter, const ConverterSettings& settings, const CutCommand& command,
                          CutRecord& record) {
    std::int32_t width = command.blockWidth;
    bool grayOrder = width <= 0;
    if (grayOrder) {
        width = sub(0, width);
    }
    std::int32_t lineCount = mul(command.blockHeight, settings.MULY);
    bool upward = lineCount < 0;
    if (upward) {
        lineCount = sub(0, lineCount);
    }
    std::int32_t rowBytes = mul(width, settings.MULX);
    record.count = 0;
    // Blocks without a byte copy nothing, however many of them there are.
    if (rowBytes == 0 || lineCount <= 0 || command.blocksAcross <= 0 || command.blocksDown <= 0) {
        return {};
    }
    const bool masked = settings.transparentPen >= 0;
    // Output bytes of one line: each screen byte preceded by its mask byte under -t.
    const long long lineBytes = masked ? 2LL * rowBytes : rowBytes;
    record.offset = converter.outputPosition;
    record.width = rowBytes;
    record.height = lineCount;
    record.across = command.blocksAcross;
    record.firstByte = mul(command.blockX, settings.MULX);
    record.beyondPicture = false;

    for (std::int32_t r = 0; r < command.blocksDown; ++r) {
        for (std::int32_t c = 0; c < command.blocksAcross; ++c) {
            std::int32_t first = mul(add(command.blockX, mul(c, width)), settings.MULX);
            long long last = static_cast<long long>(first) + rowBytes - 1;
            if (first < 0 || rowBytes < 0 || last >= packedRowBytes) {
                return formatText("block %d of row %d covers bytes %d..%lld of a line, outside 0..%d", c, r,
                                  first, last, packedRowBytes - 1);
            }
            if (last >= converter.pictureBytes) {
                record.beyondPicture = true;
            }
            // Block rows go from the top down; upward, the lines inside a block start at its last line.
            std::int32_t line =
                upward ? sub(mul(settings.MULY, sub(command.blockY, mul(r + 1, command.blockHeight))), 1)
                       : mul(settings.MULY, add(command.blockY, mul(r, command.blockHeight)));
            for (std::int32_t m = 0; m < lineCount; ++m) {
                if (line < 0 || line >= packedPictureRows) {
                    return formatText("block %d of row %d reaches line %d, outside 0..%d", c, r, line,
                                      packedPictureRows - 1);
                }
                if (converter.outputPosition > outputBufferSize - lineBytes) {
                    return formatText("the output grows past %d bytes", outputBufferSize);
                }
                if (line >= converter.pictureRows) {
                    record.beyondPicture = true;
                }
                if (r == 0 && c == 0) {
                    // Where each line of a block lies inside it, for drawing the blocks back.
                    if (m == 0) {
                        record.topLine = upward ? sub(line, lineCount - 1) : line;
                    }
                    std::int32_t offset = sub(line, record.topLine);
                    record.lineRows.push_back(offset >= 0 && offset < lineCount ? offset : -1);
                }
                const unsigned char* from = &converter.packedPicture[line][first];
                unsigned char* to = converter.outputBuffer + converter.outputPosition;
                // Zig-zag: the 2nd, 4th, ... line of a block runs right to left.
                const bool reversed = settings.zigZag && m % 2 == 1;
                if (!masked && !reversed) {
                    std::memcpy(to, from, static_cast<std::size_t>(rowBytes));
                } else if (!masked) {
                    for (std::int32_t k = 0; k < rowBytes; ++k) {
                        to[k] = from[rowBytes - 1 - k];
                    }
                } else {
                    for (std::int32_t k = 0; k < rowBytes; ++k) {
                        const unsigned char byte = from[reversed ? rowBytes - 1 - k : k];
                        to[2 * k] = converter.maskBytes[byte];
                        to[2 * k + 1] = converter.dataBytes[byte];
                    }
                }
                converter.outputPosition += static_cast<std::int32_t>(lineBytes);
                std::int32_t step = grayOrder ? lineStepTable[m % 8] : 1;
                line = upward ? sub(line, step) : add(line, step);
            }
        }
    }
    record.blockBytes = static_cast<std::int32_t>(lineBytes * lineCount);
    record.count = command.blocksAcross * command.blocksDown;
    return {};
}

namespace {

// The name a cut line gives after its sixth number: the first word, when it begins with a letter or an
// underscore. Any other text there is a comment, as it always was.
std::string nameAfterNumbers(const char* cursor, const char* end) {
    while (cursor < end && (*cursor == ' ' || *cursor == '\t' || *cursor == '\r')) {
        ++cursor;
    }
    const char* start = cursor;
    if (cursor >= end || !(std::isalpha(static_cast<unsigned char>(*cursor)) || *cursor == '_')) {
        return {};
    }
    while (cursor < end && *cursor != ' ' && *cursor != '\t' && *cursor != '\r') {
        ++cursor;
    }
    return std::string(start, cursor);
}

// Whether two characters in a row between the numbers are separators: the second then reads as a digit.
bool hasDoubleSeparator(const char* start, const char* end) {
    for (const char* at = start; at + 1 < end; ++at) {
        auto separator = [](char character) {
            return (character < '0' || character > '9') && character != '-';
        };
        if (separator(at[0]) && separator(at[1])) {
            return true;
        }
    }
    return false;
}

// What explains a line read wrongly when it has two separators in a row between start and end, or "".
const char* doubleSeparatorNote(const char* start, const char* end) {
    return hasDoubleSeparator(start, end) ? " (two separators in a row: the second one reads as a digit)"
                                          : "";
}

// How a comment line starts when it would be a cut command but for its first character: a space or a
// tab, a sign, or a letter that looks like a digit (O for 0, I or l for 1), with six numbers after it.
// Empty for any other line.
std::string lookAlikeStart(const std::string& line) {
    if (line.empty()) {
        return {};
    }
    std::string start;
    std::size_t at = 0;
    int numbers = 0;
    if (line[0] == ' ' || line[0] == '\t') {
        start = line[0] == ' ' ? "a space" : "a tab";
        at = line.find_first_not_of(" \t");
    } else if (line[0] == '-' || line[0] == '+') {
        start = "a sign";
    } else if (line[0] == 'O' || line[0] == 'o' || line[0] == 'I' || line[0] == 'l') {
        // A lone letter in place of the first number, not the start of a word.
        if (line.size() > 1 && std::isalnum(static_cast<unsigned char>(line[1]))) {
            return {};
        }
        start = formatText("the letter %c, not a digit", line[0]);
        numbers = 1;
        at = 2;
    } else {
        return {};
    }
    // The other numbers from here, each with its signs and one separator after it.
    while (numbers < 6 && at < line.size()) {
        while (at < line.size() && (line[at] == '-' || line[at] == '+')) {
            ++at;
        }
        if (at >= line.size() || line[at] < '0' || line[at] > '9') {
            return {};
        }
        while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
            ++at;
        }
        ++numbers;
        ++at; // the separator
    }
    return numbers == 6 ? start : std::string();
}

// The six numbers as a warning shows them.
std::string numbersText(const CutCommand& command) {
    return formatText("%d %d %d %d %d %d", command.blockX, command.blockY, command.blockWidth,
                      command.blockHeight, command.blocksAcross, command.blocksDown);
}

} // namespace

std::string runCutScript(Converter& converter, const ConverterSettings& settings, std::FILE* script) {
    converter.outputPosition = 0;
    converter.cuts.clear();
    converter.scriptCommands = 0;
    std::string line;
    int lineNumber = 1;
    int commands = 0;
    for (; readScriptLine(script, line); ++lineNumber) {
        // Only a line that starts with a digit is a command; all others are comments.
        if (line.empty() || line[0] < '0' || line[0] > '9') {
            const std::string start = lookAlikeStart(line);
            if (!start.empty()) {
                converter.warnings.push_back(formatText(
                    "script line %d looks like a cut command but is read as a comment: it starts with %s",
                    lineNumber, start.c_str()));
            }
            continue;
        }
        ++commands;
        converter.scriptCommands = commands;
        // The string's terminator and one more zero: a number that starts on the terminator still ends
        // inside the buffer. A number must start before the terminator, past any minus signs.
        std::size_t length = line.size();
        line.push_back('\0');
        const char* cursor = line.c_str();
        const char* end = cursor + length;
        std::int32_t numbers[6];
        for (std::int32_t& number : numbers) {
            const char* digit = cursor;
            while (digit < end && *digit == '-') {
                ++digit;
            }
            if (digit >= end) {
                return formatText("script line %d: fewer than six numbers%s", lineNumber,
                                  doubleSeparatorNote(line.c_str(), end));
            }
            number = readScriptNumber(cursor);
        }
        CutCommand command{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
        CutRecord record;
        record.line = lineNumber;
        if (cursor < end) {
            record.name = nameAfterNumbers(cursor, end);
        }
        std::string fault = runCutCommand(converter, settings, command, record);
        if (!fault.empty()) {
            return formatText("script line %d: %s%s", lineNumber, fault.c_str(),
                              doubleSeparatorNote(line.c_str(), std::min(cursor, end)));
        }
        if (record.count == 0) {
            converter.warnings.push_back(
                formatText("script line %d: cuts nothing, its numbers read as %s: a block width, height or "
                           "count is 0 or "
                           "below%s",
                           lineNumber, numbersText(command).c_str(),
                           doubleSeparatorNote(line.c_str(), std::min(cursor, end))));
            continue;
        }
        if (record.beyondPicture) {
            converter.warnings.push_back(
                formatText("script line %d: blocks reach past the picture (%d bytes by %d lines) and take "
                           "zero bytes there",
                           lineNumber, converter.pictureBytes, converter.pictureRows));
        }
        converter.cuts.push_back(std::move(record));
    }
    // A closed standard input or a folder in its place is no script: keep the target as it was.
    if (std::ferror(script) != 0) {
        return "cannot read the script from standard input";
    }
    if (converter.outputPosition == 0) {
        converter.warnings.push_back(formatText("the script cuts no byte (%d line%s, %d cut command%s)",
                                                lineNumber - 1, lineNumber == 2 ? "" : "s", commands,
                                                commands == 1 ? "" : "s"));
    }
    return {};
}
