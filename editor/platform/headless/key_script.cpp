// Key names of a key script: one key press a line, with optional Ctrl+, Shift+ and Alt+ in front.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

struct NamedKey {
    const char* name;
    int32_t virtualKey;
};

constexpr NamedKey namedKeys[] = {
    {"left", keyLeft},     {"right", keyRight},   {"up", keyUp},          {"down", keyDown},
    {"home", keyHome},     {"end", keyEnd},       {"pageup", keyPrior},   {"pagedown", keyNext},
    {"enter", keyReturn},  {"return", keyReturn}, {"space", keySpace},    {"escape", keyEscape},
    {"esc", keyEscape},    {"tab", keyTab},       {"backspace", keyBack}, {"insert", keyInsert},
    {"delete", keyDelete},
};

std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool keyFromName(std::string_view name, int32_t& virtualKey) {
    const std::string lower = lowered(name);
    for (const NamedKey& key : namedKeys) {
        if (lower == key.name) {
            virtualKey = key.virtualKey;
            return true;
        }
    }
    if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) {
        virtualKey = std::toupper(static_cast<unsigned char>(lower[0])); // letters by their upper-case code
        return true;
    }
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' &&
        std::all_of(lower.begin() + 1, lower.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        const int number = std::stoi(lower.substr(1));
        if (number >= 1 && number <= 12) {
            virtualKey = keyF1 + number - 1;
            return true;
        }
    }
    return false;
}

} // namespace

KeyLine parseKeyLine(const std::string& line, HeadlessKey& key) {
    std::string_view text(line);
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty() || text.front() == '#') {
        return KeyLine::skip;
    }
    key = HeadlessKey{};
    // Modifiers come first, each followed by '+'; the last part is the key ("Ctrl++" is not a key).
    while (true) {
        const std::string_view::size_type plus = text.find('+');
        if (plus == std::string_view::npos) {
            break;
        }
        const std::string modifier = lowered(text.substr(0, plus));
        if (modifier == "ctrl" || modifier == "control") {
            key.ctrl = true;
        } else if (modifier == "shift") {
            key.shift = true;
        } else if (modifier == "alt") {
            key.alt = true;
        } else {
            return KeyLine::unknown;
        }
        text.remove_prefix(plus + 1);
    }
    return keyFromName(text, key.virtualKey) ? KeyLine::key : KeyLine::unknown;
}
