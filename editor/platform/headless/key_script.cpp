// Lines of a key script: one key press a line, with optional Ctrl+, Shift+ and Alt+ in front, or a mouse
// action or a window size with its numbers.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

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

namespace {

struct NamedAction {
    const char* name;
    ScriptAction action;
    int32_t numbers; // how many numbers follow the name
};

constexpr NamedAction namedActions[] = {
    {"click", ScriptAction::click, 2},   {"rightclick", ScriptAction::rightClick, 2},
    {"drag", ScriptAction::drag, 4},     {"wheel", ScriptAction::wheel, 1},
    {"resize", ScriptAction::resize, 2},
};

// A decimal number with an optional minus sign, within a window's 16-bit coordinates.
bool readNumber(std::string_view text, int32_t& value) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return false;
    }
    value = std::atoi(std::string(text).c_str()); // NOLINT(cert-err34-c): at most five digits, checked above
    value = negative ? -value : value;
    return value >= -32768 && value <= 32767;
}

} // namespace

KeyLine parseScriptLine(const std::string& line, ScriptLine& parsed) {
    parsed = ScriptLine{};
    // Split into words at blanks; a key line is one word.
    std::vector<std::string_view> words;
    std::string_view text(line);
    while (!text.empty()) {
        const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (!text.empty() && isBlank(text.front())) {
            text.remove_prefix(1);
        }
        std::string_view::size_type end = 0;
        while (end < text.size() && !isBlank(text[end])) {
            ++end;
        }
        if (end > 0) {
            words.push_back(text.substr(0, end));
        }
        text.remove_prefix(end);
    }
    if (words.size() <= 1 || words.front().front() == '#') {
        return parseKeyLine(line, parsed.key);
    }
    // The action is the last part of the first word, after its modifiers.
    std::string_view first = words.front();
    const std::string_view::size_type plus = first.rfind('+');
    const std::string name = lowered(plus == std::string_view::npos ? first : first.substr(plus + 1));
    for (const NamedAction& action : namedActions) {
        if (name != action.name || static_cast<int32_t>(words.size()) != action.numbers + 1) {
            continue;
        }
        if (plus != std::string_view::npos) {
            // The modifiers, read as those of a key: "Shift+Click" as "Shift+A".
            HeadlessKey modifiers;
            if (parseKeyLine(std::string(first.substr(0, plus + 1)) + "A", modifiers) != KeyLine::key ||
                modifiers.alt) {
                return KeyLine::unknown;
            }
            parsed.key = modifiers;
        }
        for (int32_t i = 0; i < action.numbers; ++i) {
            if (!readNumber(words[static_cast<size_t>(i) + 1], parsed.numbers[i])) {
                return KeyLine::unknown;
            }
        }
        parsed.action = action.action;
        parsed.key.virtualKey = 0;
        const bool fits = action.action != ScriptAction::wheel || (parsed.numbers[0] >= -32768 / wheelNotch &&
                                                                   parsed.numbers[0] <= 32767 / wheelNotch);
        const bool sized =
            action.action != ScriptAction::resize || (parsed.numbers[0] >= 1 && parsed.numbers[1] >= 1);
        return fits && sized ? KeyLine::key : KeyLine::unknown;
    }
    return KeyLine::unknown;
}

void headlessQueueScriptLine(const ScriptLine& parsed) {
    const uintptr_t modifiers = (parsed.key.shift ? mouseShift : 0u) | (parsed.key.ctrl ? mouseControl : 0u);
    const int32_t* n = parsed.numbers;
    switch (parsed.action) {
    case ScriptAction::key:
        headlessQueueKey(parsed.key);
        break;
    case ScriptAction::click:
        headlessQueueMouse(messageLeftButtonDown, modifiers | mouseLeftButton, n[0], n[1]);
        headlessQueueMouse(messageLeftButtonUp, modifiers, n[0], n[1]);
        break;
    case ScriptAction::rightClick:
        headlessQueueMouse(messageRightButtonDown, modifiers | mouseRightButton, n[0], n[1]);
        break;
    case ScriptAction::drag:
        headlessQueueMouse(messageLeftButtonDown, modifiers | mouseLeftButton, n[0], n[1]);
        headlessQueueMouse(messageMouseMove, modifiers | mouseLeftButton, n[2], n[3]);
        headlessQueueMouse(messageLeftButtonUp, modifiers, n[2], n[3]);
        break;
    case ScriptAction::wheel: {
        const auto delta = static_cast<uint16_t>(static_cast<int16_t>(n[0] * wheelNotch));
        headlessQueueMouse(messageMouseWheel, modifiers | uintptr_t{delta} << 16, 0, 0);
        break;
    }
    case ScriptAction::resize:
        headlessQueueResize(n[0], n[1]);
        break;
    }
}
