// The headless window backend's own interface: queue input for the message loop, read what the window
// shows, and parse the lines of a key script: keys, mouse actions and window sizes.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>

// One key press as the user makes it: the key and the modifiers held.
struct HeadlessKey {
    int32_t virtualKey = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// Forget every queued message and the last window; the next window starts afresh.
void headlessReset();

// Queue a key press, or a close by the user, for runMessageLoop. When the queue runs dry the loop closes
// the window, so a run always ends.
void headlessQueueKey(const HeadlessKey& key);
void headlessQueueClose();

// Queue a mouse message at window position (x, y); it reaches windowProcedure at the canvas position
// that the window's scaling gives, as the real backends send it. flags are the mouseButton flags.
void headlessQueueMouse(uint32_t message, uintptr_t flags, int32_t x, int32_t y);

// Queue a change of the window's client size by the user: the canvas keeps its size and is shown scaled by
// the largest whole factor that fits, centred (placeCanvas).
void headlessQueueResize(int32_t width, int32_t height);

// The window's client size: the canvas size until a resize.
void headlessClientSize(const Window* window, int32_t& width, int32_t& height);

// Make createEditorWindow fail, as it does where there is no display.
void headlessFailWindowCreation(bool fail);

// The window made last (it outlives its destruction, so its canvas can be read after the run); null
// before the first.
Window* headlessWindow();

// What the window holds: its canvas (black at start), title, class name, whether a repaint is waiting,
// how many messages reached the default procedure, and how many paints were made.
const Bitmap& headlessCanvas(const Window* window);
const std::string& headlessTitle(const Window* window);
const std::string& headlessClassName(const Window* window);
bool headlessRepaintPending(const Window* window);
int32_t headlessDefaultProcedureCalls(const Window* window);
int32_t headlessPaintCount(const Window* window);

// The modifiers getKeyState reports, for driving handleKeyDown directly.
void headlessSetModifiers(Window* window, bool ctrl, bool shift, bool alt);

// One line of a key script: a key name with optional modifiers ("Right", "Shift+Down", "Ctrl+Shift+H").
// Blank lines and lines starting with '#' are skipped; anything else unknown is refused.
enum class KeyLine { key, skip, unknown };
KeyLine parseKeyLine(const std::string& line, HeadlessKey& key);

// One line of a key script, parsed: a key press, or a mouse action or a resize with its numbers.
//   Click x y, RightClick x y, Drag x1 y1 x2 y2 (press, move, release), Wheel n (n notches, positive
//   away from the user), Resize width height; Shift+ and Ctrl+ in front of a mouse action are held.
enum class ScriptAction { key, click, rightClick, drag, wheel, resize };
struct ScriptLine {
    ScriptAction action = ScriptAction::key;
    HeadlessKey key; // the key, or the modifiers of a mouse action
    int32_t numbers[4] = {};
};
KeyLine parseScriptLine(const std::string& line, ScriptLine& parsed);

// Queue what a parsed line does.
void headlessQueueScriptLine(const ScriptLine& parsed);
