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
// F10, are the window system's own: the backends keep them from the editor.
struct KeyEvent {
    Key key = Key::none;
    bool ctrl = false;
    bool shift = false;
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

// A line the program shows while the editor runs.
enum class EditorMessage : uint8_t {
    none,
    saveFailed,        // Ctrl+S could not write the map; the edits are still in the editor, which goes on
    sheetReloadFailed, // the sheet file could not be read again; the old sheet stays (sheetFailure says why)
};

// What an event did: whether it was one of the editor's commands (a key that is not goes to the window
// system's own handling), whether the window must be painted again, whether it must close, and the
// message to show.
struct EditorResult {
    bool handled = false;
    bool repaint = false;
    bool close = false;
    EditorMessage message = EditorMessage::none;
};
