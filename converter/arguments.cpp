// gfxcut's argument scan: options and paths into the settings, option texts read into values.
#include "arguments.h"
#include "firmware_colours.h"
#include "format_text.h"
#include "option_values.h"
#include "screen_mode.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The numbers of -m, -x and -y: the setting each sets, its name in messages and its range.
struct NumberOption {
    const char* option;
    const char* name;
    std::int64_t lowest;
    std::int64_t highest;
    const char* range;
};
constexpr NumberOption numberOptions[] = {
    {"-m", "mode", 0, 2, "0, 1 or 2"},
    {"-x", "MULX", 1, maximumMultiplier, "1 to 65535"},
    {"-y", "MULY", 1, maximumMultiplier, "1 to 65535"},
};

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
    case 'S':
        return "c, asm or sdas";
    case 'l':
        return "a file name";
    case 'r':
        return "a PNG file name";
    case 'i':
        return "a file name";
    case 'd':
        return "fs, ordered or none";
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
        if (std::strcmp(argument, "-m") == 0 && i + 1 < argc && std::strcmp(argv[i + 1], "plus") == 0) {
            // The Plus's hardware sprites: a mode of its own, one pixel a byte.
            settings.mode = plusSpriteMode;
            settings.plusSprites = true;
            ++i;
            continue;
        }
        const NumberOption* number = nullptr;
        if (std::strcmp(argument, "-m") == 0) {
            value = &settings.mode;
            number = &numberOptions[0];
        } else if (std::strcmp(argument, "-x") == 0) {
            value = &settings.MULX;
            number = &numberOptions[1];
        } else if (std::strcmp(argument, "-y") == 0) {
            value = &settings.MULY;
            number = &numberOptions[2];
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
        } else if (std::strcmp(argument, "-S") == 0) {
            text = &settings.screenSyntaxText;
        } else if (std::strcmp(argument, "-i") == 0) {
            text = &settings.indexPath;
        } else if (std::strcmp(argument, "-d") == 0) {
            text = &settings.ditheringText;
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
        } else if (std::strcmp(argument, "-u") == 0) {
            settings.uniqueBlocks = 1;
        } else if (std::strcmp(argument, "-U") == 0) {
            settings.uniqueBlocks = 2;
        } else if (std::strcmp(argument, "-M") == 0) {
            settings.mirrorCopies = true;
        } else if (std::strcmp(argument, "-s") == 0) {
            settings.shiftCopies = true;
        } else if (text != nullptr || value != nullptr) {
            if (i + 1 == argc) {
                return formatText("%s needs %s after it", argument, valueNeeded(argument));
            }
            // Texts are checked with the other values, once the mode is known.
            const char* given = argv[++i];
            std::int64_t read = 0;
            if (text != nullptr) {
                *text = given;
            } else if (const NumberReading reading =
                           readOptionNumber(given, number->lowest, number->highest, true, read);
                       reading == NumberReading::notNumber) {
                return formatText("%s needs %s, not '%s'", argument, valueNeeded(argument), given);
            } else if (reading == NumberReading::outOfRange) {
                // Reported with the other values' faults, in the words checkSettings uses.
                settings.numberFault =
                    formatText("invalid %s %s (%s takes %s)", number->name, given, argument, number->range);
            } else {
                *value = static_cast<std::int32_t>(read);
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
    settings.autoPalette = settings.penList != nullptr && std::strcmp(settings.penList, "auto") == 0;
    settings.plusPalette = settings.penList != nullptr && std::strcmp(settings.penList, "plus") == 0;
    if (settings.ditheringText != nullptr) {
        settings.dithering = std::strcmp(settings.ditheringText, "fs") == 0        ? Dithering::floydSteinberg
                             : std::strcmp(settings.ditheringText, "ordered") == 0 ? Dithering::ordered
                                                                                   : Dithering::none;
    }
    if (settings.penList != nullptr && !settings.autoPalette && !settings.plusPalette) {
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
        const std::string format = lowerCaseName(settings.formatText);
        if (format == "c") {
            settings.format = OutputFormat::c;
        } else if (format == "asm") {
            settings.format = OutputFormat::asm_;
        } else if (format == "sdas") {
            settings.format = OutputFormat::sdas;
        } else if (format == "scr") {
            settings.format = OutputFormat::scr;
        }
    }
    if (settings.compressionText != nullptr && lowerCaseName(settings.compressionText) == "zx0") {
        settings.compression = Compression::zx0;
    }
    if (settings.screenSyntaxText != nullptr) {
        for (const auto& [name, syntax] :
             {std::pair{"c", OutputFormat::c}, std::pair{"asm", OutputFormat::asm_},
              std::pair{"sdas", OutputFormat::sdas}}) {
            if (lowerCaseName(settings.screenSyntaxText) == name) {
                settings.screenSyntax = syntax;
            }
        }
    }
    return {};
}
