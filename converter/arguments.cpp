// gfxcut's argument scan: options and paths into the settings, option texts read into values.
#include "arguments.h"
#include "firmware_colours.h"
#include "format_text.h"

#include <algorithm>
#include <cstring>

namespace {

// The value of -m, -x or -y: a whole decimal number with an optional sign. Values past the 32-bit range stop
// at its ends. False for any other text ("0x10", "abc", " 7", "").
bool optionValue(const char* text, std::int32_t& number) {
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    if (*text == '\0') {
        return false;
    }
    long long value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
        value = std::min(value * 10 + (*text - '0'), 2147483648LL);
    }
    value = negative ? -value : value;
    number = static_cast<std::int32_t>(value > 2147483647LL ? 2147483647LL : value);
    return true;
}

// What an option's value must be, for the message when it is missing or wrong.
const char* valueNeeded(const char* option) {
    switch (option[1]) {
    case 'm':
        return "0, 1 or 2";
    case 'p':
        return "firmware colours separated by commas";
    case 't':
        return "a pen";
    case 'f':
        return "bin, c, asm, sdas or scr";
    case 'c':
        return "zx0";
    case 'l':
        return "a file name";
    case 'r':
        return "a PNG file name";
    default:
        return "a number";
    }
}

} // namespace

std::string scanArguments(int argc, const char* const* argv, ConverterSettings& settings) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // The option whose number comes next, if the argument is one.
        std::int32_t* value = nullptr;
        if (std::strcmp(argument, "-m") == 0) {
            value = &settings.mode;
        } else if (std::strcmp(argument, "-x") == 0) {
            value = &settings.MULX;
        } else if (std::strcmp(argument, "-y") == 0) {
            value = &settings.MULY;
        }
        // The option whose text comes next, if the argument is one.
        const char** text = nullptr;
        if (std::strcmp(argument, "-p") == 0) {
            text = &settings.penList;
        } else if (std::strcmp(argument, "-t") == 0) {
            text = &settings.transparentPenText;
        } else if (std::strcmp(argument, "-f") == 0) {
            text = &settings.formatText;
        } else if (std::strcmp(argument, "-l") == 0) {
            text = &settings.listingPath;
        } else if (std::strcmp(argument, "-r") == 0) {
            text = &settings.previewPath;
        } else if (std::strcmp(argument, "-c") == 0) {
            text = &settings.compressionText;
        }
        if (std::strcmp(argument, "--help") == 0) {
            settings.showHelp = true;
            return {};
        } else if (std::strcmp(argument, "--version") == 0) {
            settings.showVersion = true;
            return {};
        } else if (std::strcmp(argument, "-a") == 0) {
            settings.appendOutput = true;
        } else if (std::strcmp(argument, "-z") == 0) {
            settings.zigZag = true;
        } else if (std::strcmp(argument, "-q") == 0) {
            settings.quiet = true;
        } else if (std::strcmp(argument, "-H") == 0) {
            settings.amsdosHeader = true;
        } else if (text != nullptr || value != nullptr) {
            if (i + 1 == argc) {
                return formatText("%s needs %s after it", argument, valueNeeded(argument));
            }
            // Texts are checked with the other values, once the mode is known.
            const char* given = argv[++i];
            if (text != nullptr) {
                *text = given;
            } else if (!optionValue(given, *value)) {
                return formatText("%s needs %s, not '%s'", argument, valueNeeded(argument), given);
            }
        } else if (argument[0] == '-' && argument[1] != '\0') {
            // A lone "-" is a path; anything else with a dash in front is meant as an option.
            return formatText("unknown option %s", argument);
        } else if (settings.sourcePath == nullptr) {
            settings.sourcePath = argument;
        } else if (settings.targetPath == nullptr) {
            settings.targetPath = argument;
        } else {
            return formatText("one path too many: %s", argument);
        }
    }
    if (settings.sourcePath == nullptr) {
        return "missing the source and target paths";
    }
    if (settings.targetPath == nullptr) {
        return "missing the target path";
    }
    if (settings.penList != nullptr) {
        settings.penListFault = readPenList(settings.penList, settings.penColours, settings.penCount);
    }
    if (settings.transparentPenText != nullptr) {
        // Decimal digits only; anything else is out of every mode's range and refused by checkSettings.
        const char* digits = settings.transparentPenText;
        std::int32_t pen = *digits == '\0' ? 256 : 0;
        for (; *digits != '\0' && pen < 256; ++digits) {
            pen = *digits >= '0' && *digits <= '9' ? pen * 10 + (*digits - '0') : 256;
        }
        settings.transparentPen = std::min(pen, 256);
    }
    if (settings.formatText != nullptr) {
        if (std::strcmp(settings.formatText, "c") == 0) {
            settings.format = OutputFormat::c;
        } else if (std::strcmp(settings.formatText, "asm") == 0) {
            settings.format = OutputFormat::asm_;
        } else if (std::strcmp(settings.formatText, "sdas") == 0) {
            settings.format = OutputFormat::sdas;
        } else if (std::strcmp(settings.formatText, "scr") == 0) {
            settings.format = OutputFormat::scr;
        }
    }
    if (settings.compressionText != nullptr && std::strcmp(settings.compressionText, "zx0") == 0) {
        settings.compression = Compression::zx0;
    }
    return {};
}
