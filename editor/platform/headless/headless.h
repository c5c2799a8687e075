// The headless window backend's own interface: queue input for the event loop, read what the window
// shows, and parse the lines of a key script: keys, mouse actions and window sizes.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <string>
#include <vector>

// One key press as the user makes it: the key and the modifiers held.
struct HeadlessKey {
    Key key = Key::none;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// The window is the caller's: createEditorWindow makes a fresh one each time (null for a client size
// below 1 x 1, as a real window system refuses it), the caller fills its queue before the session runs
// it, and reads it after the run; destroyEditorWindow (or EditorWindow) frees it. Two windows share nothing.

// Queue a key press for the window's events. When the queue runs dry the user closes the window, so a run
// always ends.
void headlessQueueKey(Window& window, const HeadlessKey& key);

// Queue a copy of the file from over the file to, made when the events before it have been taken.
void headlessQueueCopy(Window& window, const std::string& from, const std::string& to);

// The lines of the queued copies that failed ("error: cannot copy A to B!"), in order.
const std::vector<std::string>& headlessFailedCopies(const Window* window);

// Queue the window's gaining the focus: the session looks at the sheet file, as on the real windows.
void headlessQueueFocus(Window& window);

// Queue a mouse event at window position (event.x, event.y); it reaches the editor at the canvas position
// that the window's scaling gives, as the real backends send it.
void headlessQueueMouse(Window& window, const MouseEvent& event);

// Queue a change of the window's client size by the user: the canvas keeps its size and is shown scaled by
// the largest whole factor that fits, centred (placeCanvas).
void headlessQueueResize(Window& window, int32_t width, int32_t height);

// What the window holds: its canvas (black at start), how many key presses the editor did not take
// (system keys and keys that are no command), and how many paints were made.
const Bitmap& headlessCanvas(const Window* window);
// Every title the window has shown, in order: the one it was made with, then each change; the last is
// the one it shows.
const std::vector<std::string>& headlessTitles(const Window* window);
int32_t headlessUnhandledKeys(const Window* window);
int32_t headlessPaintCount(const Window* window);

// One line of a key script: a key name with optional modifiers ("Right", "Shift+Down", "Ctrl+Shift+H").
// Blank lines and lines starting with '#' are skipped; anything else unknown is refused.
enum class KeyLine { key, skip, unknown };
KeyLine parseKeyLine(const std::string& line, HeadlessKey& key);

// One line of a key script, parsed: a key press, or a mouse action or a resize with its numbers.
//   Click x y, RightClick x y, Drag x1 y1 x2 y2 (press, move, release), Wheel n (n notches, positive
//   away from the user), Resize width height; Shift+ and Ctrl+ in front of a mouse action are held.
//   Copy from to copies a file over another at that point of the run, as another program might while the
//   editor is open (a paint program, a version control checkout).
enum class ScriptAction { key, click, rightClick, drag, wheel, resize, copy };
struct ScriptLine {
    ScriptAction action = ScriptAction::key;
    HeadlessKey key; // the key, or the modifiers of a mouse action
    int32_t numbers[4] = {};
    std::string from; // Copy: the file copied
    std::string to;   // and the file it is copied over
};
KeyLine parseScriptLine(const std::string& line, ScriptLine& parsed);

// Queue what a parsed line does on the window.
void headlessQueueScriptLine(Window& window, const ScriptLine& parsed);
