// The editor window on SDL2: the canvas shown in the window at the largest whole scale that fits, SDL key
// and mouse events turned into our messages, mouse positions mapped back to the canvas.
#include "platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

struct Window {
    SDL_Window* window = nullptr;
    Bitmap canvas;                  // the client area as the last paint left it
    bool repaintPending = false;    // a repaint was asked for and not yet painted
    bool destroyed = false;         // the editor has destroyed the window; it is only hidden until exit
    uint16_t modifiers = KMOD_NONE; // SDL's modifier state at the key message being handled
    bool keyHeld[256] = {};         // our key codes held down, as of the message being handled
};

namespace {

Window theWindow;        // one window per process
bool quitPosted = false; // postQuitMessage was called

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

// The mouse flags of wParam: the buttons held and Shift and Ctrl.
uintptr_t mouseFlags(uint32_t buttons) {
    const SDL_Keymod modifiers = SDL_GetModState();
    return ((buttons & SDL_BUTTON_LMASK) != 0 ? mouseLeftButton : 0u) |
           ((buttons & SDL_BUTTON_RMASK) != 0 ? mouseRightButton : 0u) |
           ((modifiers & KMOD_SHIFT) != 0 ? mouseShift : 0u) |
           ((modifiers & KMOD_CTRL) != 0 ? mouseControl : 0u);
}

// A mouse message at a window position, sent with the canvas position under it.
void sendMouse(Window& window, uint32_t message, uintptr_t flags, int32_t x, int32_t y) {
    int32_t canvasX = 0;
    int32_t canvasY = 0;
    windowToCanvas(placementOf(window), x, y, canvasX, canvasY);
    windowProcedure(&window, message, flags, mousePosition(canvasX, canvasY));
}

void handleMouse(Window& window, const SDL_Event& event) {
    if (window.destroyed) {
        return;
    }
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& button = event.button;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const uintptr_t flags = mouseFlags(SDL_GetMouseState(nullptr, nullptr));
        if (button.button == SDL_BUTTON_LEFT) {
            sendMouse(window, down ? messageLeftButtonDown : messageLeftButtonUp, flags, button.x, button.y);
        } else if (button.button == SDL_BUTTON_RIGHT && down) {
            sendMouse(window, messageRightButtonDown, flags, button.x, button.y);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        sendMouse(window, messageMouseMove, mouseFlags(event.motion.state), event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEWHEEL: {
        // 120 a notch, positive away from the user, whichever way the system turns the wheel's numbers.
        const float notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
        const long delta = std::clamp(std::lround(notches * wheelNotch), -32768L, 32767L);
        if (delta != 0) {
            const auto high = static_cast<uint16_t>(static_cast<int16_t>(delta));
            windowProcedure(&window, messageMouseWheel,
                            mouseFlags(SDL_GetMouseState(nullptr, nullptr)) | uintptr_t{high} << 16, 0);
        }
        break;
    }
    default:
        break;
    }
}

void handleEvent(Window& window, const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        handleMouse(window, event);
        break;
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
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !window.destroyed) {
            present(window); // the canvas is unchanged, only shown at another scale
        }
        break;
    default:
        break;
    }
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
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // a plain framebuffer starts far faster than GL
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
    // Hidden now; the system frees it with the process. Destroying it through SDL, even at exit, can end
    // the process with an X error (BadWindow) and status 1: with every batch of events SDL 2.26 sends itself
    // a wake-up message on a second X connection, and the server may handle the last one after the window
    // is gone; closing that connection at SDL_Quit then reports it.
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
