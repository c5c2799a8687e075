// The events the editor takes (a key with its modifiers, a mouse event) and the result it gives back for
// each (handled, repaint, close, a message to show), whatever the window system calls them.
#pragma once

#include <cstdint>

// The keys the editor knows, whatever the window system calls them. Letters, digits and function keys
// run in order, so letterKey('C'), digitKey(7) and functionKey(4) name them.
enum class Key : uint8_t {
    none, // a key the editor has no name for
    enter,
    space,
    pageUp,
    pageDown,
    end,
    home,
    left,
    up,
    right,
    down,
    escape,
    tab,
    backspace,
    insert,
    deleteKey,
    digit0,
    digit9 = digit0 + 9,
    letterA,
    letterZ = letterA + 25,
    f1,
    f12 = f1 + 11,
};

constexpr Key letterKey(char upperCase) {
    return static_cast<Key>(static_cast<int>(Key::letterA) + (upperCase - 'A'));
}
constexpr Key digitKey(int32_t digit) {
    return static_cast<Key>(static_cast<int>(Key::digit0) + digit);
}
constexpr Key functionKey(int32_t number) {
    return static_cast<Key>(static_cast<int>(Key::f1) + number - 1);
}

// One key press, auto-repeats included, with the modifiers held at that press. Keys held with Alt, and
// F10, are the window system's own: the session keeps them from the editor, which never sees alt set.
struct KeyEvent {
    Key key = Key::none;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// What the mouse did, at a point of the canvas (x, y may lie outside it, within 16 bits).
enum class MouseAction : uint8_t { move, leftDown, leftUp, rightDown, wheel };

struct MouseEvent {
    MouseAction action = MouseAction::move;
    int32_t x = 0;
    int32_t y = 0;
    bool leftHeld = false; // the left button is down (after a leftDown, until its leftUp)
    bool shift = false;    // modifiers held at the event
    bool ctrl = false;
    int32_t wheelDelta = 0; // wheel: wheelNotch a notch, positive away from the user
};
constexpr int32_t wheelNotch = 120;

// Work on files that a command asks for; the editor does none itself, the session carries it out.
enum class FileWork : uint8_t {
    none,
    saveMap,     // Ctrl+S: write the map now if it was modified, then mark the history saved
    reloadSheet, // Ctrl+R: read the sheet file again; the old sheet stays when it cannot be read
};

// What an event did: whether it was one of the editor's commands (a key that is not goes to the window
// system's own handling), whether the window must be painted again, whether it must close, and the file
// work it asks for.
struct EditorResult {
    bool handled = false;
    bool repaint = false;
    bool close = false;
    FileWork fileWork = FileWork::none;
};
