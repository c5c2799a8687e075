// gfxcut's command line and the order of a run: settings, source, script, target.
#include "converter.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>

namespace {

// The number at the start of an option's value as atoi reads it: white space, a sign, decimal digits up to
// the first other character, 0 without digits. Values past the 32-bit range stop at its ends.
std::int32_t optionValue(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    long long value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + (*text++ - '0');
        if (value > 2147483648LL) {
            value = 2147483648LL;
        }
    }
    value = negative ? -value : value;
    return static_cast<std::int32_t>(value > 2147483647LL ? 2147483647LL : value);
}

} // namespace

std::string formatReason(const char* pattern, ...) {
    char text[400];
    va_list values;
    va_start(values, pattern);
    std::vsnprintf(text, sizeof text, pattern, values);
    va_end(values);
    return text;
}

std::string readPenList(const char* text, std::int32_t* colours, std::int32_t& count) {
    count = 0;
    if (*text == '\0') {
        return "empty pen list (-p takes firmware colours 0 to 26, separated by commas)";
    }
    for (const char* cursor = text;; ++cursor) {
        if (*cursor < '0' || *cursor > '9') {
            return formatReason(
                "invalid pen list \"%s\" (-p takes firmware colours 0 to 26, separated by commas)", text);
        }
        const char* start = cursor;
        std::int32_t colour = 0;
        while (*cursor >= '0' && *cursor <= '9' && colour <= 26) {
            colour = colour * 10 + (*cursor++ - '0');
        }
        if (colour > 26) {
            while (*cursor >= '0' && *cursor <= '9') {
                ++cursor;
            }
            return formatReason("invalid firmware colour %.*s in -p %s (colours are 0 to 26)",
                                static_cast<int>(cursor - start), start, text);
        }
        if (count == 16) {
            return formatReason("pen list %s names more than 16 pens", text);
        }
        colours[count++] = colour;
        if (*cursor == '\0') {
            return {};
        }
        if (*cursor != ',') {
            return formatReason(
                "invalid pen list \"%s\" (-p takes firmware colours 0 to 26, separated by commas)", text);
        }
    }
}

bool scanArguments(int argc, const char* const* argv, ConverterSettings& settings) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // The option whose value comes next, if the argument is one.
        std::int32_t* value = nullptr;
        if (std::strcmp(argument, "-m") == 0) {
            value = &settings.mode;
        } else if (std::strcmp(argument, "-x") == 0) {
            value = &settings.MULX;
        } else if (std::strcmp(argument, "-y") == 0) {
            value = &settings.MULY;
        }
        if (std::strcmp(argument, "-a") == 0) {
            settings.appendOutput = true;
        } else if (std::strcmp(argument, "-p") == 0) {
            if (i + 1 == argc) {
                return false; // the option has no value
            }
            // Checked with the other values, once the mode is known.
            settings.penList = argv[++i];
            readPenList(settings.penList, settings.penColours, settings.penCount);
        } else if (value != nullptr) {
            if (i + 1 == argc) {
                return false; // the option has no value
            }
            *value = optionValue(argv[++i]);
        } else if (settings.sourcePath == nullptr) {
            settings.sourcePath = argument;
        } else if (settings.targetPath == nullptr) {
            settings.targetPath = argument;
        } else {
            return false; // a third positional argument
        }
    }
    return settings.targetPath != nullptr;
}

std::string checkSettings(const ConverterSettings& settings) {
    if (settings.mode < 0 || settings.mode > 2) {
        return formatReason("invalid mode %d (-m takes 0, 1 or 2)", settings.mode);
    }
    if (settings.MULX < 1) {
        return formatReason("invalid MULX %d (-x takes 1 or more)", settings.MULX);
    }
    if (settings.MULY < 1) {
        return formatReason("invalid MULY %d (-y takes 1 or more)", settings.MULY);
    }
    if (settings.penList != nullptr) {
        std::int32_t colours[16];
        std::int32_t count = 0;
        std::string failure = readPenList(settings.penList, colours, count);
        if (!failure.empty()) {
            return failure;
        }
        if (count > pensOfMode(settings.mode)) {
            return formatReason("pen list %s names %d pens, mode %d has %d", settings.penList, count,
                                settings.mode, pensOfMode(settings.mode));
        }
    }
    return {};
}

std::string runConverter(Converter& converter, const ConverterSettings& settings, std::FILE* script) {
    std::string failure = checkSettings(settings);
    if (!failure.empty()) {
        return failure;
    }
    buildPackTable(converter, settings.mode);

    std::FILE* source = std::fopen(settings.sourcePath, "rb");
    if (source == nullptr) {
        return "cannot open source";
    }
    // Rows are read one at a time: a large buffer keeps that from costing a system call every few rows.
    static char sourceBuffer[1 << 16];
    std::setvbuf(source, sourceBuffer, _IOFBF, sizeof sourceBuffer);
    failure = readSourcePicture(converter, settings, source);
    std::fclose(source);
    if (!failure.empty()) {
        return failure;
    }

    // Open the target before the script is read, but do not empty it yet: a fault in the script must
    // leave an existing target as it was.
    std::error_code ignored;
    bool targetExisted = std::filesystem::exists(settings.targetPath, ignored);
    std::FILE* target = std::fopen(settings.targetPath, "ab");
    if (target == nullptr) {
        return "cannot create target";
    }
    failure = runCutScript(converter, settings, script);
    if (!failure.empty()) {
        std::fclose(target);
        if (!targetExisted) {
            std::remove(settings.targetPath);
        }
        return failure;
    }
    if (!settings.appendOutput) {
        target = std::freopen(settings.targetPath, "wb", target);
        if (target == nullptr) {
            return "cannot create target";
        }
    }
    auto length = static_cast<std::size_t>(converter.outputPosition);
    bool written = std::fwrite(converter.outputBuffer, 1, length, target) == length;
    // Flush first: some C runtimes report a failed final flush only here, not from fclose.
    written = std::fflush(target) == 0 && written;
    written = std::fclose(target) == 0 && written;
    if (!written) {
        return "cannot write target";
    }
    return {};
}
