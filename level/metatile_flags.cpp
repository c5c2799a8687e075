// The flags file's text read and written: names checked once, then each metatile's flags by name.
#include "level/metatile_flags.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// The words of one line, a '#' ending it; a carriage return before the line feed is a space.
std::vector<std::string> wordsOf(const std::string& line) {
    // Words are split on space, tab and carriage return only, so a line ending "\r\n" reads the
    // same as one ending "\n"; any other character, a form feed included, stays inside a word.
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        // A '#' ends the line even in the middle of a word: "solid#x" yields the word "solid".
        if (c == '#') {
            break;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

bool isFlagName(const std::string& name) {
    // A name must start with a letter or '_' so that the upper-case constant made from it
    // (flagConstantName) can stand as a name in the generated sources.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0) {
        return false;
    }
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') {
            return false;
        }
    }
    return true;
}

// A metatile number: 1 to 3 decimal digits, at most 255; -1 for anything else.
int32_t metatileNumber(const std::string& word) {
    // Checking the length first keeps value within three digits, so it cannot grow large before
    // the range test.
    if (word.empty() || word.size() > 3) {
        return -1;
    }
    int32_t value = 0;
    for (const char c : word) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    // Leading zeros are allowed: "007" gives 7. "255" gives 255, "256" gives -1, and "1000" is
    // refused by length.
    return value < flaggedMetatileLimit ? value : -1;
}

std::string namesList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    // This names the flags in the unknown-flag error; with an empty flags line the message reads
    // "the flags line names no flag".
    return list.empty() ? "no flag" : list;
}

} // namespace

// The checks run in a fixed order: form first, then a repeat, then the count. The repeat test
// compares names in upper case, so "Solid" after "solid" is refused: both would give the same
// constant SOLID.
std::string flagNameProblem(const std::vector<std::string>& names, const std::string& name) {
    if (!isFlagName(name)) {
        return "\"" + name + "\" is no flag name (letters, digits and '_', not starting with a digit)";
    }
    for (const std::string& earlier : names) {
        if (flagConstantName(earlier) == flagConstantName(name)) {
            return "the flag \"" + name + "\" is named twice";
        }
    }
    // The test is for equality because names only grow one at a time through this check, so eight
    // names already present means the one offered would be the ninth.
    if (static_cast<int32_t>(names.size()) == flagLimit) {
        return "a ninth flag \"" + name + "\": a metatile has at most " + std::to_string(flagLimit) +
               " flags";
    }
    return {};
}

std::string flagsPathOf(const std::string& descriptionPath) {
    // The rule of every name derived from the description's: everything from its last '.' replaced.
    const std::string::size_type dot = descriptionPath.rfind('.');
    // "level.desc" gives "level.flags"; a path with no '.' has ".flags" appended.
    return (dot == std::string::npos ? descriptionPath : descriptionPath.substr(0, dot)) + ".flags";
}

bool readMetatileFlags(const std::string& text, const std::string& path, MetatileFlags& flags,
                       std::string& error) {
    // Everything is parsed into a local copy and given to flags only at the end, so a failed read
    // leaves the caller's flags untouched.
    MetatileFlags read;
    bool named = false;
    bool listed[flaggedMetatileLimit]{};
    // Blank and comment-only lines are still counted, so error line numbers match the file as an
    // editor shows it.
    int32_t lineNumber = 0;
    std::string::size_type start = 0;
    // A last line with no '\n' after it is still read, because end becomes text.size(). A text of
    // only blank and comment lines never sets named and is accepted as no names and no bits.
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::vector<std::string> words = wordsOf(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (words.empty()) {
            continue;
        }
        const std::string place = "error: " + path + " line " + std::to_string(lineNumber) + ": ";
        // The first line with words must be the flags line. A "flags" line with no names is
        // accepted; a second "flags" line is then read as a metatile line and fails as no metatile
        // number.
        if (!named) {
            if (words[0] != "flags") {
                error = place + "the first line must be \"flags\" and the flags' names, not \"" + words[0] +
                        "\"!";
                return false;
            }
            for (size_t w = 1; w < words.size(); ++w) {
                const std::string& name = words[w];
                if (const std::string problem = flagNameProblem(read.names, name); !problem.empty()) {
                    error = place + problem + "!";
                    return false;
                }
                read.names.push_back(name);
            }
            named = true;
            continue;
        }
        const int32_t metatile = metatileNumber(words[0]);
        if (metatile < 0) {
            error = place + "\"" + words[0] + "\" is no metatile number (0 to " +
                    std::to_string(flaggedMetatileLimit - 1) + ")!";
            return false;
        }
        // listed is indexed by metatile, which is at most 255 here, so it stays in bounds.
        if (listed[metatile]) {
            error = place + "metatile " + words[0] + " is listed twice!";
            return false;
        }
        listed[metatile] = true;
        for (size_t w = 1; w < words.size(); ++w) {
            int32_t flag = 0;
            // Names match exactly and are case-sensitive, and the index found is the flag's bit.
            // With "flags solid ladder", "ladder" sets bit 1.
            while (flag < static_cast<int32_t>(read.names.size()) && read.names[flag] != words[w]) {
                ++flag;
            }
            if (flag == static_cast<int32_t>(read.names.size())) {
                error = place + "unknown flag name \"" + words[w] + "\" (the flags line names " +
                        namesList(read.names) + ")!";
                return false;
            }
            // Bits are ORed together, so repeating a name on one line sets its bit once. flag is
            // below eight, so the shift fits the byte.
            read.bits[metatile] = static_cast<uint8_t>(read.bits[metatile] | (1U << flag));
        }
    }
    flags = read;
    return true;
}

std::string metatileFlagsText(const MetatileFlags& flags) {
    std::string text = "flags";
    for (const std::string& name : flags.names) {
        text += " " + name;
    }
    text += "\n";
    // Metatiles with no bits are left out, so text written here reads back through
    // readMetatileFlags to the same flags.
    for (int32_t m = 0; m < flaggedMetatileLimit; ++m) {
        if (flags.bits[m] != 0) {
            text += std::to_string(m) + " " + flagNamesOf(flags, flags.bits[m]) + "\n";
        }
    }
    return text;
}

std::string flagNamesOf(const MetatileFlags& flags, uint8_t bits) {
    std::string names;
    for (size_t k = 0; k < flags.names.size(); ++k) {
        // Bit k takes names[k]: with names solid, ladder, water and bits 0b101, the result is
        // "solid water". Bits past the last name add nothing.
        if ((bits >> k & 1U) != 0) {
            names += (names.empty() ? "" : " ") + flags.names[k];
        }
    }
    return names.empty() ? "none" : names;
}

std::string flagConstantName(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}
