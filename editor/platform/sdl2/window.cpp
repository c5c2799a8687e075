// The editor window on SDL2: the canvas shown in the window at the largest whole scale that fits, SDL key
// and mouse events turned into the editor's own events at this edge, mouse positions mapped back to the
// canvas.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

struct Window {
    SDL_Window* window = nullptr;
    Bitmap canvas;               // the client area as the last paint left it
    bool closed = false;         // the window has closed; it is only hidden until exit
    uint64_t sheetCheckedAt = 0; // when the window last reported focus or idle, in SDL's milliseconds
    // Ctrl and Shift as the key events handled so far left them. SDL_GetModState tells the state after
    // the whole batch SDL last fetched, so a Ctrl released later in that batch would already be gone for
    // the mouse events before it.
    uint16_t modifiers = KMOD_NONE;
};

namespace {

// How often an idle window looks whether the sheet file has changed.
constexpr uint64_t sheetCheckInterval = 1000;

Window theWindow; // one window per process

// Where the canvas stands in the window as it is now.
CanvasPlacement placementOf(const Window& window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.window, &width, &height);
    return placeCanvas(width, height, window.canvas.width, window.canvas.height);
}

// The client area's pixels shown in the window, whatever the window surface's pixel format: scaled by a
// whole factor, nearest neighbour, centred, the rest of the window black. Each canvas row is converted
// into its place in the surface, widened there from right to left, then repeated down; no buffer of our
// own is needed.
void present(Window& window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window.window);
    if (surface == nullptr) {
        return;
    }
    const CanvasPlacement placement =
        placeCanvas(surface->w, surface->h, window.canvas.width, window.canvas.height);
    const int scale = placement.scale;
    const int bytesPerPixel = surface->format->BytesPerPixel;
    const int width = std::min(window.canvas.width, (surface->w - placement.left) / scale);
    const int height = std::min(window.canvas.height, (surface->h - placement.top) / scale);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (width < 1 || height < 1) {
        SDL_UpdateWindowSurface(window.window);
        return;
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_LockSurface(surface);
    }
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(placement.top + y * scale) * surface->pitch +
                       static_cast<size_t>(placement.left) * bytesPerPixel;
        SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_RGB888,
                          window.canvas.pixels.data() + y * window.canvas.width, window.canvas.width * 4,
                          surface->format->format, row, surface->pitch);
        if (scale == 1) {
            continue;
        }
        // Pixel x moves to x * scale and is repeated; from the right, so no pixel is overwritten unread.
        for (int x = width - 1; x >= 0; --x) {
            for (int copy = scale - 1; copy >= 0; --copy) {
                std::memmove(row + (x * scale + copy) * bytesPerPixel, row + x * bytesPerPixel,
                             static_cast<size_t>(bytesPerPixel));
            }
        }
        for (int copy = 1; copy < scale; ++copy) {
            std::memcpy(row + static_cast<size_t>(copy) * surface->pitch, row,
                        static_cast<size_t>(width) * scale * bytesPerPixel);
        }
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(window.window);
}

// The one table from SDL's keys to the editor's. Keypad entries count only with Num Lock off, as the
// keys printed on them; with it on, the keypad's digits are keys the editor has no use for.
struct SdlKey {
    SDL_Keycode sdlKey;
    Key key;
    bool keypad;
};

constexpr SdlKey sdlKeys[] = {
    {SDLK_RETURN, Key::enter, false},
    {SDLK_KP_ENTER, Key::enter, false},
    {SDLK_SPACE, Key::space, false},
    {SDLK_PAGEUP, Key::pageUp, false},
    {SDLK_PAGEDOWN, Key::pageDown, false},
    {SDLK_END, Key::end, false},
    {SDLK_HOME, Key::home, false},
    {SDLK_LEFT, Key::left, false},
    {SDLK_UP, Key::up, false},
    {SDLK_RIGHT, Key::right, false},
    {SDLK_DOWN, Key::down, false},
    {SDLK_ESCAPE, Key::escape, false},
    {SDLK_TAB, Key::tab, false},
    {SDLK_BACKSPACE, Key::backspace, false},
    {SDLK_INSERT, Key::insert, false},
    {SDLK_DELETE, Key::deleteKey, false},
    {SDLK_KP_0, Key::insert, true},
    {SDLK_KP_1, Key::end, true},
    {SDLK_KP_2, Key::down, true},
    {SDLK_KP_3, Key::pageDown, true},
    {SDLK_KP_4, Key::left, true},
    {SDLK_KP_6, Key::right, true},
    {SDLK_KP_7, Key::home, true},
    {SDLK_KP_8, Key::up, true},
    {SDLK_KP_9, Key::pageUp, true},
    {SDLK_KP_PERIOD, Key::deleteKey, true},
};

// The editor's key for an SDL key; none for a key it has no name for. Letters, digits and F1 to F12 run
// in order in both.
Key keyOf(SDL_Keycode sdlKey, uint16_t modifiers) {
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) {
        return letterKey(static_cast<char>('A' + (sdlKey - SDLK_a)));
    }
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) {
        return digitKey(sdlKey - SDLK_0);
    }
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) {
        return functionKey(1 + (sdlKey - SDLK_F1));
    }
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    for (const SdlKey& entry : sdlKeys) {
        if (entry.sdlKey == sdlKey && !(entry.keypad && numLock)) {
            return entry.key;
        }
    }
    return Key::none;
}

// A key press with every modifier held at it, Alt included; auto-repeats count too.
KeyEvent keyEvent(const SDL_KeyboardEvent& event) {
    const uint16_t modifiers = event.keysym.mod;
    return KeyEvent{keyOf(event.keysym.sym, modifiers), (modifiers & KMOD_CTRL) != 0,
                    (modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_ALT) != 0};
}

// A mouse event at a window position, with the canvas position under it and the modifiers held.
MouseEvent mouseEvent(const Window& window, MouseAction action, int32_t x, int32_t y, uint32_t buttons) {
    const uint16_t modifiers = window.modifiers;
    MouseEvent event;
    event.action = action;
    windowToCanvas(placementOf(window), x, y, event.x, event.y);
    event.leftHeld = (buttons & SDL_BUTTON_LMASK) != 0;
    event.shift = (modifiers & KMOD_SHIFT) != 0;
    event.ctrl = (modifiers & KMOD_CTRL) != 0;
    return event;
}

// The mouse event an SDL event makes; false for one the editor has no use for (other buttons, a wheel
// turned less than SDL reports).
bool mouseEventOf(const Window& window, const SDL_Event& event, MouseEvent& mouse) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& button = event.button;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
        if (button.button == SDL_BUTTON_LEFT) {
            const MouseAction action = down ? MouseAction::leftDown : MouseAction::leftUp;
            mouse = mouseEvent(window, action, button.x, button.y, buttons);
            return true;
        }
        if (button.button == SDL_BUTTON_RIGHT && down) {
            mouse = mouseEvent(window, MouseAction::rightDown, button.x, button.y, buttons);
            return true;
        }
        return false;
    }
    case SDL_MOUSEMOTION:
        mouse = mouseEvent(window, MouseAction::move, event.motion.x, event.motion.y, event.motion.state);
        return true;
    case SDL_MOUSEWHEEL: {
        // wheelNotch a notch, positive away from the user, whichever way the system turns the wheel's
        // numbers.
        const float notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
        const long delta = std::clamp(std::lround(notches * wheelNotch), -32768L, 32767L);
        if (delta == 0) {
            return false;
        }
        mouse = mouseEvent(window, MouseAction::wheel, 0, 0, SDL_GetMouseState(nullptr, nullptr));
        mouse.wheelDelta = static_cast<int32_t>(delta);
        return true;
    }
    default:
        return false;
    }
}

// The window event an SDL event makes; false for one handled here (a covered part shown again, a new
// size) or of no use.
bool windowEventOf(Window& window, const SDL_Event& event, WindowEvent& out) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        out.kind = WindowEventKind::mouse;
        return mouseEventOf(window, event, out.mouse);
    case SDL_KEYDOWN:
        window.modifiers = event.key.keysym.mod;
        out.kind = WindowEventKind::key;
        out.key = keyEvent(event.key);
        return true;
    case SDL_KEYUP:
        window.modifiers = event.key.keysym.mod;
        return false;
    case SDL_QUIT:
        out.kind = WindowEventKind::close;
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            out.kind = WindowEventKind::close;
            return true;
        }
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            present(window); // a covered part came back into view, or the canvas shows at another scale
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            // Back from another program, perhaps the one that draws the sheet.
            window.sheetCheckedAt = SDL_GetTicks64();
            out.kind = WindowEventKind::focusGained;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Close: hidden now; the system frees it with the process. Destroying it through SDL, even at exit, can
// end the process with an X error (BadWindow) and status 1: with every batch of events SDL 2.26 sends
// itself a wake-up message on a second X connection, and the server may handle the last one after the
// window is gone; closing that connection at SDL_Quit then reports it.
void closeWindow(Window& window) {
    window.closed = true;
    SDL_HideWindow(window.window);
}

// True when the environment variable is set and not empty.
bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

namespace {

// SDL's video started once, for the desktop's size and for the window: false where there is no display
// anyone could see.
bool startVideo() {
    static int started = 0; // 1 running, -1 failed, 0 not tried yet
    if (started != 0) {
        return started > 0;
    }
    started = -1;
    // Ctrl+C in the terminal ends the program as a console program ends, without a close message.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The program's name is the window's class on X11, as the window class names it on Windows.
    SDL_SetHint(SDL_HINT_APP_NAME, "mapedit");
    setenv("SDL_VIDEO_X11_WMCLASS", "mapedit", 0);
#if defined(__unix__) && !defined(__APPLE__)
    // Without an X11 or Wayland display there is nowhere to show the window; asking SDL anyway only has
    // the Wayland library print its complaint on standard error. A driver the user names is still tried.
    if (!environmentSet("SDL_VIDEODRIVER") && !environmentSet("DISPLAY") &&
        !environmentSet("WAYLAND_DISPLAY")) {
        return false;
    }
#endif
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // a plain framebuffer starts far faster than GL
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // Drivers that draw nowhere count as no display: nobody could see the window or close it.
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
        if (driver == nullptr || SDL_strcmp(driver, invisible) == 0) {
            SDL_Quit();
            return false;
        }
    }
    started = 1;
    return true;
}

} // namespace

bool largestClientSize(int32_t& width, int32_t& height) {
    // The first display's usable bounds: the screen less the panels and docks. The window manager adds
    // its frame around the client area and keeps that on the screen itself.
    SDL_Rect usable{};
    if (!startVideo() || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 1 || usable.h < 1) {
        return false;
    }
    width = usable.w;
    height = usable.h;
    return true;
}

Window* createEditorWindow(const std::string& title, int32_t clientWidth, int32_t clientHeight) {
    if (theWindow.window != nullptr || clientWidth <= 0 || clientHeight <= 0 || !startVideo()) {
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth,
                         clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, clientWidth, clientHeight); // never smaller than the canvas
    SDL_StopTextInput();                                         // plain key presses only, no input method
    theWindow.window = window;
    theWindow.canvas.width = clientWidth;
    theWindow.canvas.height = clientHeight;
    theWindow.canvas.pixels.assign(static_cast<size_t>(clientWidth) * static_cast<size_t>(clientHeight), 0u);
    return &theWindow;
}

Bitmap& windowCanvas(Window* window) {
    return window->canvas;
}

void showEditorWindow(Window* window) {
    SDL_ShowWindow(window->window);
    present(*window);
    // The minimum size set again now that the window surface exists: SDL's default surface, on OpenGL,
    // remakes the window at the first paint, and the new window has forgotten it.
    SDL_SetWindowMinimumSize(window->window, window->canvas.width, window->canvas.height);
    window->sheetCheckedAt = SDL_GetTicks64();
    window->modifiers = SDL_GetModState();
}

void presentCanvas(Window* window) {
    present(*window);
}

void setWindowTitle(Window* window, const std::string& title) {
    SDL_SetWindowTitle(window->window, title.c_str());
}

void passKeyToSystem(Window* /*window*/, const KeyEvent& /*key*/) {
    // SDL has no default handling of its own to hand a key to.
}

void closeEditorWindow(Window* window) {
    if (!window->closed) {
        closeWindow(*window);
    }
}

void destroyEditorWindow(Window* /*window*/) {
    // The one window of the process stays, closed, to its end.
}

WindowEvent nextWindowEvent(Window* window) {
    WindowEvent event;
    while (!window->closed) {
        // A bounded wait: the loop never sleeps on the X connection for long.
        SDL_Event sdlEvent;
        if (SDL_WaitEventTimeout(&sdlEvent, 100) != 0) {
            if (windowEventOf(*window, sdlEvent, event)) {
                return event;
            }
        } else if (SDL_GetTicks64() - window->sheetCheckedAt >= sheetCheckInterval) {
            // Idle: a look at the sheet file once a second shows an artist's changes without a key.
            window->sheetCheckedAt = SDL_GetTicks64();
            event.kind = WindowEventKind::idle;
            return event;
        }
    }
    event.kind = WindowEventKind::close;
    return event;
}
