// Lines of a key script: one key press a line, with optional Ctrl+, Shift+ and Alt+ in front, or a mouse
// action or a window size with its numbers.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// The key names of a script, the one table from names to the editor's keys; letters, digits and F1 to
// F12 are read by their shape.
struct NamedKey {
    // Matched against the lowered script word, so every name in the table must be written in lower
    // case.
    const char* name;
    Key key;
};

// Searched in order, first match wins; "return" and "esc" are second names for Enter and Escape.
constexpr NamedKey namedKeys[] = {
    {"left", Key::left},     {"right", Key::right},       {"up", Key::up},
    {"down", Key::down},     {"home", Key::home},         {"end", Key::end},
    {"pageup", Key::pageUp}, {"pagedown", Key::pageDown}, {"enter", Key::enter},
    {"return", Key::enter},  {"space", Key::space},       {"escape", Key::escape},
    {"esc", Key::escape},    {"tab", Key::tab},           {"backspace", Key::backspace},
    {"insert", Key::insert}, {"delete", Key::deleteKey},
};

// Each char goes through unsigned char before std::tolower, so bytes above 127 in a script line
// are not passed to it as negative values.
std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Tries the table first, then one digit, then one letter, then F and one or two digits: "f" is the
// letter F, "F12" gives functionKey(12), and "F0", "F13" and "F123" are refused.
bool keyFromName(std::string_view name, Key& key) {
    const std::string lower = lowered(name);
    for (const NamedKey& named : namedKeys) {
        if (lower == named.name) {
            key = named.key;
            return true;
        }
    }
    if (lower.size() == 1 && std::isdigit(static_cast<unsigned char>(lower[0]))) {
        key = digitKey(lower[0] - '0');
        return true;
    }
    if (lower.size() == 1 && std::isalpha(static_cast<unsigned char>(lower[0]))) {
        key = letterKey(static_cast<char>(std::toupper(static_cast<unsigned char>(lower[0]))));
        return true;
    }
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' &&
        std::all_of(lower.begin() + 1, lower.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        // Only one or two digits reach here, all checked, so std::stoi cannot throw.
        const int number = std::stoi(lower.substr(1));
        if (number >= 1 && number <= 12) {
            key = functionKey(number);
            return true;
        }
    }
    return false;
}

} // namespace

// Trims blanks at both ends; a skipped line returns before key is touched, so it keeps whatever
// the caller held.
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
    // Cleared so that modifiers from an earlier line do not carry over.
    key = HeadlessKey{};
    // Modifiers come first, each followed by '+'; the last part is the key ("Ctrl++" is not a key).
    while (true) {
        // "Ctrl+Shift+H" reads "ctrl", then "shift", then leaves "H"; in "Ctrl++" the second '+'
        // leaves an empty modifier and the line is refused. A repeated modifier such as
        // "Shift+Shift+A" is accepted.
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
    return keyFromName(text, key.key) ? KeyLine::key : KeyLine::unknown;
}

namespace {

struct NamedAction {
    const char* name;
    ScriptAction action;
    int32_t numbers; // how many numbers follow the name
};

// Names are lower case; a line matches only with exactly the count of numbers given here, so
// "Click 5" is refused.
constexpr NamedAction namedActions[] = {
    {"click", ScriptAction::click, 2},   {"rightclick", ScriptAction::rightClick, 2},
    {"drag", ScriptAction::drag, 4},     {"wheel", ScriptAction::wheel, 1},
    {"resize", ScriptAction::resize, 2},
};

// A decimal number with an optional minus sign, within a window's 16-bit coordinates.
bool readNumber(std::string_view text, int32_t& value) {
    // A lone "-" leaves nothing and is refused. The five-digit limit keeps std::atoi within int
    // before the range test: "-32768" passes, "40000" fails.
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
    // Reset first, so a refused line leaves no numbers or paths from an earlier call.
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
    // No words, one word or a leading '#' sends the whole line to parseKeyLine: blank lines and
    // comments come back as skip, one word as a key.
    if (words.size() <= 1 || words.front().front() == '#') {
        return parseKeyLine(line, parsed.key);
    }
    // Exactly three words, the name in any case; paths therefore cannot hold blanks, and Copy
    // takes no modifiers.
    if (words.size() == 3 && lowered(words.front()) == "copy") {
        parsed.action = ScriptAction::copy;
        parsed.from = words[1];
        parsed.to = words[2];
        return KeyLine::key;
    }
    // The action is the last part of the first word, after its modifiers.
    std::string_view first = words.front();
    // "Ctrl+Shift+Drag" splits at its last '+', leaving "drag" as the name.
    const std::string_view::size_type plus = first.rfind('+');
    const std::string name = lowered(plus == std::string_view::npos ? first : first.substr(plus + 1));
    for (const NamedAction& action : namedActions) {
        if (name != action.name || static_cast<int32_t>(words.size()) != action.numbers + 1) {
            continue;
        }
        if (plus != std::string_view::npos) {
            // The modifiers, read as those of a key: "Shift+Click" as "Shift+A".
            HeadlessKey modifiers;
            // The modifiers are checked by parseKeyLine with a key put after them: "Shift+"
            // becomes "Shift+A". Alt is refused, as a mouse event carries only Shift and Ctrl.
            if (parseKeyLine(std::string(first.substr(0, plus + 1)) + "A", modifiers) != KeyLine::key ||
                modifiers.alt) {
                return KeyLine::unknown;
            }
            parsed.key = modifiers;
        }
        for (int32_t i = 0; i < action.numbers; ++i) {
            // Numbers come from words 1 to n in order; one bad word refuses the line.
            if (!readNumber(words[static_cast<size_t>(i) + 1], parsed.numbers[i])) {
                return KeyLine::unknown;
            }
        }
        parsed.action = action.action;
        // Cleared so that only the modifiers of "Shift+A" remain.
        parsed.key.key = Key::none;
        // The wheel count is multiplied by wheelNotch when queued, so the product must stay within
        // -32768..32767.
        const bool fits = action.action != ScriptAction::wheel || (parsed.numbers[0] >= -32768 / wheelNotch &&
                                                                   parsed.numbers[0] <= 32767 / wheelNotch);
        // Zero or negative client sizes are refused; larger ones are still raised to the canvas
        // size when the event is taken.
        const bool sized =
            action.action != ScriptAction::resize || (parsed.numbers[0] >= 1 && parsed.numbers[1] >= 1);
        return fits && sized ? KeyLine::key : KeyLine::unknown;
    }
    // Reached for an unknown name or a known one with the wrong count of numbers.
    return KeyLine::unknown;
}

// Meant for lines parseScriptLine returned as KeyLine::key; the numbers are window positions,
// turned into canvas positions when each event is taken.
void headlessQueueScriptLine(Window& window, const ScriptLine& parsed) {
    const int32_t* n = parsed.numbers;
    // A mouse event at a window position with the line's modifiers held.
    const auto mouse = [&](MouseAction action, int32_t x, int32_t y, bool leftHeld) {
        MouseEvent event;
        event.action = action;
        event.x = x;
        event.y = y;
        event.leftHeld = leftHeld;
        event.shift = parsed.key.shift;
        event.ctrl = parsed.key.ctrl;
        return event;
    };
    switch (parsed.action) {
    case ScriptAction::key:
        headlessQueueKey(window, parsed.key);
        break;
    case ScriptAction::click:
        // A click is a press and a release at the same place, with the left button held only on
        // the press.
        headlessQueueMouse(window, mouse(MouseAction::leftDown, n[0], n[1], true));
        headlessQueueMouse(window, mouse(MouseAction::leftUp, n[0], n[1], false));
        break;
    case ScriptAction::rightClick:
        // A right click queues only the press, no release.
        headlessQueueMouse(window, mouse(MouseAction::rightDown, n[0], n[1], false));
        break;
    case ScriptAction::drag:
        // A drag presses at the first point, moves to the second with the button held, and
        // releases there.
        headlessQueueMouse(window, mouse(MouseAction::leftDown, n[0], n[1], true));
        headlessQueueMouse(window, mouse(MouseAction::move, n[2], n[3], true));
        headlessQueueMouse(window, mouse(MouseAction::leftUp, n[2], n[3], false));
        break;
    case ScriptAction::wheel: {
        // The wheel event carries no position, and its delta is the count of notches times
        // wheelNotch.
        MouseEvent event = mouse(MouseAction::wheel, 0, 0, false);
        event.wheelDelta = n[0] * wheelNotch;
        headlessQueueMouse(window, event);
        break;
    }
    case ScriptAction::resize:
        headlessQueueResize(window, n[0], n[1]);
        break;
    case ScriptAction::copy:
        headlessQueueCopy(window, parsed.from, parsed.to);
        break;
    }
}
