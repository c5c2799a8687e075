// The editor window on SDL2: the canvas shown 1:1 in the window, SDL key events turned into our key codes.
#include "platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

struct Window {
    SDL_Window* window = nullptr;
    Bitmap canvas;                  // the client area as the last paint left it
    bool repaintPending = false;    // a repaint was asked for and not yet painted
    bool destroyed = false;         // the editor has destroyed the window; it is only hidden until exit
    uint16_t modifiers = KMOD_NONE; // SDL's modifier state at the key message being handled
    bool keyHeld[256] = {};         // our key codes held down, as of the message being handled
};

namespace {

Window theWindow;          // one window per process
bool quitPosted = false;   // postQuitMessage was called
bool cleanupArmed = false; // SDL is freed at exit, after the map has been saved

// The client area's pixels shown in the window, copied 1:1 whatever the window surface's pixel format.
void present(Window& window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window.window);
    if (surface == nullptr) {
        return;
    }
    const int width = std::min(surface->w, window.canvas.width);
    const int height = std::min(surface->h, window.canvas.height);
    if (SDL_MUSTLOCK(surface)) {
        SDL_LockSurface(surface);
    }
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, window.canvas.pixels.data(),
                      window.canvas.width * 4, surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(window.window);
}

void paint(Window& window) {
    window.repaintPending = false;
    windowProcedure(&window, messagePaint, 0, 0);
}

// Our key code for an SDL key, 0 for a key the editor has no code for. The keypad's keys follow Num Lock
// as on Windows: digits while it is on, the navigation keys printed on them while it is off.
int32_t virtualKeyOf(SDL_Keycode key, uint16_t modifiers) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + (key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return keyF1 + (key - SDLK_F1);
    }
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    struct KeypadKey {
        SDL_Keycode key;
        int32_t withNumLock;
        int32_t withoutNumLock;
    };
    static const KeypadKey keypad[] = {
        {SDLK_KP_0, 0x60, keyInsert}, {SDLK_KP_1, 0x61, keyEnd},         {SDLK_KP_2, 0x62, keyDown},
        {SDLK_KP_3, 0x63, keyNext},   {SDLK_KP_4, 0x64, keyLeft},        {SDLK_KP_5, 0x65, 0x0C},
        {SDLK_KP_6, 0x66, keyRight},  {SDLK_KP_7, 0x67, keyHome},        {SDLK_KP_8, 0x68, keyUp},
        {SDLK_KP_9, 0x69, keyPrior},  {SDLK_KP_PERIOD, 0x6E, keyDelete},
    };
    for (const KeypadKey& entry : keypad) {
        if (entry.key == key) {
            return numLock ? entry.withNumLock : entry.withoutNumLock;
        }
    }
    struct NamedKey {
        SDL_Keycode key;
        int32_t virtualKey;
    };
    static const NamedKey named[] = {
        {SDLK_BACKSPACE, keyBack},  {SDLK_TAB, keyTab},       {SDLK_RETURN, keyReturn},
        {SDLK_KP_ENTER, keyReturn}, {SDLK_LSHIFT, keyShift},  {SDLK_RSHIFT, keyShift},
        {SDLK_LCTRL, keyControl},   {SDLK_RCTRL, keyControl}, {SDLK_LALT, keyMenu},
        {SDLK_RALT, keyMenu},       {SDLK_ESCAPE, keyEscape}, {SDLK_SPACE, keySpace},
        {SDLK_PAGEUP, keyPrior},    {SDLK_PAGEDOWN, keyNext}, {SDLK_END, keyEnd},
        {SDLK_HOME, keyHome},       {SDLK_LEFT, keyLeft},     {SDLK_UP, keyUp},
        {SDLK_RIGHT, keyRight},     {SDLK_DOWN, keyDown},     {SDLK_INSERT, keyInsert},
        {SDLK_DELETE, keyDelete},   {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B},
        {SDLK_KP_MINUS, 0x6D},      {SDLK_KP_DIVIDE, 0x6F},
    };
    for (const NamedKey& entry : named) {
        if (entry.key == key) {
            return entry.virtualKey;
        }
    }
    return 0;
}

void handleKey(Window& window, const SDL_KeyboardEvent& event) {
    window.modifiers = event.keysym.mod;
    const int32_t virtualKey = virtualKeyOf(event.keysym.sym, event.keysym.mod);
    if (virtualKey == 0) {
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    window.keyHeld[virtualKey] = down;
    if (!down) {
        return;
    }
    // Keys held with Alt, and F10, are system keys: the editor never sees them; Alt+F4 closes the window.
    const bool altHeld = (event.keysym.mod & KMOD_ALT) != 0;
    if (altHeld || virtualKey == keyMenu || virtualKey == keyF10) {
        if (altHeld && virtualKey == keyF4) {
            windowProcedure(&window, messageClose, 0, 0);
        }
        return;
    }
    // Key data as the platform packs it: repeat count 1, the scan code, bit 30 set for an auto-repeat.
    const uint32_t keyData = 1u | (static_cast<uint32_t>(event.keysym.scancode) & 0xFFu) << 16 |
                             (event.repeat != 0 ? 1u << 30 : 0u);
    windowProcedure(&window, messageKeyDown, static_cast<uintptr_t>(virtualKey),
                    static_cast<intptr_t>(keyData));
}

void handleEvent(Window& window, const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(window, event.key);
        break;
    case SDL_QUIT:
        windowProcedure(&window, messageClose, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            windowProcedure(&window, messageClose, 0, 0);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            window.repaintPending = true; // a covered part came back into view
        }
        break;
    default:
        break;
    }
}

// Frees SDL at exit, once the loop has ended and the map has been saved; no event is waited for after the
// window is gone.
void releaseAtExit() {
    if (theWindow.window != nullptr) {
        SDL_DestroyWindow(theWindow.window);
        theWindow.window = nullptr;
    }
    SDL_Quit();
}

// True when the environment variable is set and not empty.
bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

Window* createEditorWindow(const std::string& className, const std::string& title, int32_t clientWidth,
                           int32_t clientHeight) {
    if (theWindow.window != nullptr || clientWidth <= 0 || clientHeight <= 0) {
        return nullptr;
    }
    // Ctrl+C in the terminal ends the program as a console program ends, without a close message.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The class name becomes the window's class on X11, as the window class names it on Windows.
    const size_t slash = className.find_last_of("/\\");
    const std::string appName = slash == std::string::npos ? className : className.substr(slash + 1);
    SDL_SetHint(SDL_HINT_APP_NAME, appName.c_str());
    setenv("SDL_VIDEO_X11_WMCLASS", appName.c_str(), 0);
#if defined(__unix__) && !defined(__APPLE__)
    // Without an X11 or Wayland display there is nowhere to show the window; asking SDL anyway only has
    // the Wayland library print its complaint on standard error. A driver the user names is still tried.
    if (!environmentSet("SDL_VIDEODRIVER") && !environmentSet("DISPLAY") &&
        !environmentSet("WAYLAND_DISPLAY")) {
        return nullptr;
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    // Drivers that draw nowhere count as no display: nobody could see the window or close it.
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
        if (driver == nullptr || SDL_strcmp(driver, invisible) == 0) {
            SDL_Quit();
            return nullptr;
        }
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          clientWidth, clientHeight, SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        SDL_Quit();
        return nullptr;
    }
    SDL_StopTextInput(); // plain key presses only, no input method
    theWindow.window = window;
    theWindow.canvas.width = clientWidth;
    theWindow.canvas.height = clientHeight;
    theWindow.canvas.pixels.assign(static_cast<size_t>(clientWidth) * static_cast<size_t>(clientHeight), 0u);
    if (!cleanupArmed) {
        cleanupArmed = true;
        std::atexit(releaseAtExit);
    }
    return &theWindow;
}

void showEditorWindow(Window* window) {
    SDL_ShowWindow(window->window);
    paint(*window);
}

void runMessageLoop(Window* window) {
    while (!quitPosted) {
        if (window->repaintPending && !window->destroyed) {
            paint(*window);
            continue; // the paint may have posted the quit message
        }
        // A bounded wait: the loop never sleeps on the X connection for long, and never after the destroy.
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100) != 0) {
            handleEvent(*window, event);
        }
    }
}

int16_t getKeyState(Window* window, int32_t virtualKey) {
    constexpr int16_t held = INT16_MIN; // bit 15
    switch (virtualKey) {
    case keyShift:
        return (window->modifiers & KMOD_SHIFT) != 0 ? held : int16_t{0};
    case keyControl:
        return (window->modifiers & KMOD_CTRL) != 0 ? held : int16_t{0};
    case keyMenu:
        return (window->modifiers & KMOD_ALT) != 0 ? held : int16_t{0};
    default:
        return virtualKey >= 0 && virtualKey < 256 && window->keyHeld[virtualKey] ? held : int16_t{0};
    }
}

void invalidateWindow(Window* window) {
    window->repaintPending = true;
}

intptr_t defaultWindowProcedure(Window* window, uint32_t message, uintptr_t, intptr_t) {
    switch (message) {
    case messageClose:
        destroyEditorWindow(window);
        break;
    case messagePaint:
        window->repaintPending = false; // the area counts as painted
        break;
    default:
        break;
    }
    return 0;
}

void destroyEditorWindow(Window* window) {
    if (window->destroyed) {
        return;
    }
    window->destroyed = true;
    window->repaintPending = false;
    windowProcedure(window, messageDestroy, 0, 0);
    // Hidden now, freed at exit: freeing it while the loop may still wait for events can make X report
    // a window that no longer exists and end the process before the map is saved.
    SDL_HideWindow(window->window);
}

void postQuitMessage(int32_t) {
    quitPosted = true;
}

Bitmap& beginPaint(Window* window) {
    return window->canvas;
}

void endPaint(Window* window) {
    window->repaintPending = false;
    present(*window);
}
