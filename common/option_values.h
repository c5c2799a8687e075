// What every program's argument scan shares: a value written against its option ("-m0", "-x8") split from
// it, names matched in any case, and the one reader of an option's whole number and its range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The command line as the scans read it: argv with an option that takes a value and has it attached
// ("-m0") made two arguments ("-m", "0"). Everything else stays as given: a lone "-", "--help", the value
// that follows an option written apart ("-n -m0" keeps "-m0" as -n's value), an option that takes no value.
struct SplitArguments {
    std::vector<std::string> texts;
    std::vector<const char*> pointers;

    int count() const { return static_cast<int>(pointers.size()); }
    const char* const* values() const { return pointers.data(); }
};

// valueOptions: the letters of the options that take a value ("mxyp" for -m, -x, -y, -p).
inline SplitArguments splitAttachedValues(int argc, const char* const* argv,
                                          const std::string& valueOptions) {
    SplitArguments split;
    const auto takesValue = [&](const std::string& argument) {
        return argument.size() >= 2 && argument[0] == '-' && argument[1] != '-' &&
               valueOptions.find(argument[1]) != std::string::npos;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        if (i > 0 && takesValue(argument) && argument.size() > 2) {
            split.texts.push_back(argument.substr(0, 2));
            split.texts.push_back(argument.substr(2));
            continue;
        }
        split.texts.push_back(argument);
        if (i > 0 && takesValue(argument) && i + 1 < argc) {
            split.texts.push_back(argv[++i]);
        }
    }
    split.pointers.reserve(split.texts.size());
    for (const std::string& text : split.texts) {
        split.pointers.push_back(text.c_str());
    }
    return split;
}

// A name as typed, in lower case: formats and compressors are matched in any case ("-f C", "-c ZX0").
inline std::string lowerCaseName(const std::string& name) {
    std::string lower = name;
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return lower;
}

enum class NumberReading { number, notNumber, outOfRange };

// An option's whole number: decimal digits (after a sign where signs are allowed), from lowest to highest.
// A number of any length that lies outside is outOfRange, never cut to fit.
inline NumberReading readOptionNumber(const char* text, std::int64_t lowest, std::int64_t highest,
                                      bool signAllowed, std::int64_t& number) {
    const bool negative = signAllowed && *text == '-';
    if (signAllowed && (*text == '-' || *text == '+')) {
        ++text;
    }
    if (*text == '\0') {
        return NumberReading::notNumber;
    }
    std::int64_t value = 0;
    bool tooLarge = false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return NumberReading::notNumber;
        }
        if (value > (INT64_MAX - 9) / 10) {
            tooLarge = true;
        } else {
            value = value * 10 + (*text - '0');
        }
    }
    value = negative ? -value : value;
    if (tooLarge || value < lowest || value > highest) {
        return NumberReading::outOfRange;
    }
    number = value;
    return NumberReading::number;
}
