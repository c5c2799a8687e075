// The editor's window, defined once per backend (sdl2/, win32/, headless/); a program links exactly one.
// The backend owns the window and its event loop: it turns native events into the core's KeyEvent and
// MouseEvent at its edge, hands them to the core, and does what the result says (paint again, close,
// stop to let the program show a message). The core never calls back.
#pragma once

#include "core/editor.h"

#include <string>

struct Window; // the backend's own

// Make the window: title is shown in the title bar, the client area is clientWidth x clientHeight pixels
// and its canvas starts black. Null when it cannot be created (no display, for example); then nothing has
// been shown. The backend names the window's class itself ("mapedit").
Window* createEditorWindow(const std::string& title, int32_t clientWidth, int32_t clientHeight);

// The largest client area a window shows whole on the desktop it opens on: the usable desktop (the
// screen less task bars, panels and docks), less the window's frame where the backend knows it. False
// where there is no desktop to ask (no display, the headless backend): the window takes its own size.
bool largestClientSize(int32_t& width, int32_t& height);

// Show the window and paint the editor onto it once.
void showEditorWindow(Window* window, const Editor& editor);

// Run the event loop on the editor until the window closes (false) or an event leaves a message to show
// (true, message set; call again once it is shown). Repaints are merged and painted before the loop waits
// for input again; the title follows windowTitle after every event. Keys held with Alt, and F10, are system
// keys: they never reach the editor; Alt+F4 and the window's close button close the window. A closed window
// stays closed: later calls return false.
bool runEditorWindow(Window* window, Editor& editor, EditorMessage& message);
