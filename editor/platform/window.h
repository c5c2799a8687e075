// The editor's window, defined once per backend (sdl2/, win32/, headless/); a program links exactly one.
// A backend only turns its native input into one WindowEvent at a time and shows the canvas the session
// paints; the rules (system keys, the core, files, the title) are the session's (session.h).
#pragma once

#include "core/events.h"
#include "graphics/graphics.h"

#include <cstdint>
#include <memory>
#include <string>

struct Window; // the backend's own

// What the window reports: a key with its modifiers, Alt included (a key the editor has no name for comes
// as Key::none); a mouse event at a canvas position; the window gained the focus; a second went by without
// input; the user closed the window. A closed window reports nothing else.
enum class WindowEventKind : uint8_t { key, mouse, focusGained, idle, close };

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::close;
    KeyEvent key;
    MouseEvent mouse;
};

// Make the window: title is shown in the title bar, the client area is clientWidth x clientHeight pixels
// and its canvas starts black. Null when it cannot be created (no display, for example); then nothing has
// been shown. The backend names the window's class itself ("mapedit").
Window* createEditorWindow(const std::string& title, int32_t clientWidth, int32_t clientHeight);

// The largest client area a window shows whole on the desktop it opens on: the usable desktop (the
// screen less task bars, panels and docks), less the window's frame where the backend knows it. False
// where there is no desktop to ask (no display, the headless backend): the window takes its own size.
bool largestClientSize(int32_t& width, int32_t& height);

// The canvas the session paints onto: clientWidth x clientHeight pixels, holding the last paint.
Bitmap& windowCanvas(Window* window);

// Show the window with its canvas, then show the canvas again after each paint.
void showEditorWindow(Window* window);
void presentCanvas(Window* window);

// Set the title bar's text.
void setWindowTitle(Window* window, const std::string& title);

// Wait for the next event and return it; covered parts, a changed size and the like are handled inside.
WindowEvent nextWindowEvent(Window* window);

// A key that neither the editor nor the system-key rules took: the window system's own handling.
void passKeyToSystem(Window* window, const KeyEvent& key);

// Close the window (the user's close, Alt+F4); later events are close.
void closeEditorWindow(Window* window);

// Free the window once nothing reads it any more; null is fine. The real backends keep their one window,
// closed, to the end of the process; the headless backend frees the window, which its caller owns.
void destroyEditorWindow(Window* window);

// A window that is destroyed when it goes out of scope.
struct WindowDestroyer {
    void operator()(Window* window) const { destroyEditorWindow(window); }
};
using EditorWindow = std::unique_ptr<Window, WindowDestroyer>;
