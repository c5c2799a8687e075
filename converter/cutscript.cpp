// The cut script: reading its lines and numbers, and copying the blocks each command names.
#include "converter.h"
#include "wrap_arithmetic.h"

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

std::string runCutCommand(Converter& converter, const ConverterSettings& settings,
                          const CutCommand& command) {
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
    // Blocks without a byte copy nothing, however many of them there are.
    if (rowBytes == 0 || lineCount <= 0 || command.blocksAcross <= 0 || command.blocksDown <= 0) {
        return {};
    }

    for (std::int32_t r = 0; r < command.blocksDown; ++r) {
        for (std::int32_t c = 0; c < command.blocksAcross; ++c) {
            std::int32_t first = mul(add(command.blockX, mul(c, width)), settings.MULX);
            long long last = static_cast<long long>(first) + rowBytes - 1;
            if (first < 0 || rowBytes < 0 || last >= packedRowBytes) {
                return formatReason("block %d of row %d covers bytes %d..%lld of a line, outside 0..%d", c, r,
                                    first, last, packedRowBytes - 1);
            }
            // Block rows go from the top down; upward, the lines inside a block start at its last line.
            std::int32_t line =
                upward ? sub(mul(settings.MULY, sub(command.blockY, mul(r + 1, command.blockHeight))), 1)
                       : mul(settings.MULY, add(command.blockY, mul(r, command.blockHeight)));
            for (std::int32_t m = 0; m < lineCount; ++m) {
                if (line < 0 || line >= packedPictureRows) {
                    return formatReason("block %d of row %d reaches line %d, outside 0..%d", c, r, line,
                                        packedPictureRows - 1);
                }
                if (converter.outputPosition > outputBufferSize - rowBytes) {
                    return formatReason("the output grows past %d bytes", outputBufferSize);
                }
                std::memcpy(converter.outputBuffer + converter.outputPosition,
                            &converter.packedPicture[line][first], static_cast<std::size_t>(rowBytes));
                converter.outputPosition += rowBytes;
                std::int32_t step = grayOrder ? lineStepTable[m % 8] : 1;
                line = upward ? sub(line, step) : add(line, step);
            }
        }
    }
    return {};
}

std::string runCutScript(Converter& converter, const ConverterSettings& settings, std::FILE* script) {
    converter.outputPosition = 0;
    std::string line;
    for (int lineNumber = 1; readScriptLine(script, line); ++lineNumber) {
        // Only a line that starts with a digit is a command; all others are comments.
        if (line.empty() || line[0] < '0' || line[0] > '9') {
            continue;
        }
        // The string's terminator and one more zero: a number that starts on the terminator still ends
        // inside the buffer. A number that would start past the terminator is missing.
        std::size_t length = line.size();
        line.push_back('\0');
        const char* cursor = line.c_str();
        const char* end = cursor + length;
        std::int32_t numbers[6];
        for (std::int32_t& number : numbers) {
            if (cursor > end) {
                return formatReason("script line %d: fewer than six numbers", lineNumber);
            }
            number = readScriptNumber(cursor);
        }
        CutCommand command{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
        std::string fault = runCutCommand(converter, settings, command);
        if (!fault.empty()) {
            return formatReason("script line %d: %s", lineNumber, fault.c_str());
        }
    }
    // A closed standard input or a folder in its place is no script: keep the target as it was.
    if (std::ferror(script) != 0) {
        return "cannot read the script from standard input";
    }
    return {};
}
