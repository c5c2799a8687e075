// The editor's thin layer over the system: bitmaps of 32-bit pixels, a canvas with the three drawing
// operations the map view needs, picture loading, nearest-neighbour scaling, and the one editor window.
//
// The drawing and picture functions (canvas.cpp, picture.cpp, scale.cpp) are shared by every backend.
// The window functions are defined once per backend (sdl2/, win32/, headless/); the program links exactly
// one of them. The editor core defines windowProcedure, which every backend calls for each message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture: width x height pixels 0x00RRGGBB (the top byte is always 0), row-major, top row first,
// no padding between rows. An empty bitmap has width and height 0 and no pixels.
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// The raster operations of a block copy, with the platform's own 32-bit codes.
enum RasterOperation : uint32_t {
    rasterCopy = 0x00CC0020u,         // the source as it is
    rasterInvertedCopy = 0x00330008u, // every pixel's red, green and blue inverted
};

// Copy the width x height block at (sourceX, sourceY) of source to (x, y) of destination, plain or
// inverted. Clipped to the destination; source pixels outside the source read as black (so an inverted
// copy shows them white). Nothing when width or height is 0 or less.
void blitBlock(Bitmap& destination, int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source,
               int32_t sourceX, int32_t sourceY, RasterOperation operation);

// A rectangle as the default pen and brush draw it: it covers x from left to right - 1 and y from top to
// bottom - 1 (corners given the wrong way round are swapped first); its outermost row and column of
// pixels on each side are black, the inside white. Nothing when its width or height is 0. Clipped to the
// destination.
void drawRectangle(Bitmap& destination, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Load a BMP (1, 4, 8, 16, 24, 32 bits per pixel, palettes, bit fields, bottom-up and top-down) or PNG
// file. On failure picture is left empty, reason says why, and the result is false.
bool loadPicture(const std::string& path, Bitmap& picture, std::string& reason);

// Scale source to width x height by nearest neighbour, exactly: destination pixel (x, y) takes source
// pixel (x * source.width / width, y * source.height / height), in 64-bit arithmetic. A width or height
// of 0 or less gives an empty bitmap; an empty source gives a black bitmap of the asked size. The caller
// checks that the size can sensibly be allocated.
Bitmap scalePicture(const Bitmap& source, int32_t width, int32_t height);

// ---- The window, one per process. Defined by the backend the program is linked with. ----

// The messages the window procedure receives; the values are the platform's own message numbers.
enum WindowMessage : uint32_t {
    messageDestroy = 0x0002,
    messagePaint = 0x000F,
    messageClose = 0x0010,
    messageKeyDown = 0x0100,
    // Mouse messages: lParam holds x in its low 16 bits and y in the next 16, signed, in canvas pixels;
    // wParam holds the mouseButton flags of the buttons and modifiers held, and for the wheel also the
    // movement in its high 16 bits, signed, 120 a notch, positive away from the user.
    messageMouseMove = 0x0200,
    messageLeftButtonDown = 0x0201,
    messageLeftButtonUp = 0x0202,
    messageRightButtonDown = 0x0204,
    messageMouseWheel = 0x020A,
};

// Flags in wParam of the mouse messages.
enum MouseFlag : uint32_t {
    mouseLeftButton = 0x0001,
    mouseRightButton = 0x0002,
    mouseShift = 0x0004,
    mouseControl = 0x0008,
};
constexpr int32_t wheelNotch = 120;

// lParam of a mouse message for canvas point (x, y), and back.
inline intptr_t mousePosition(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFFu) << 16 |
                                 (static_cast<uint32_t>(x) & 0xFFFFu));
}
inline int32_t mouseX(intptr_t lParam) {
    return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFFu);
}
inline int32_t mouseY(intptr_t lParam) {
    return static_cast<int16_t>(static_cast<uint32_t>(lParam) >> 16 & 0xFFFFu);
}

// How a canvas is shown in a window that may be larger: scaled by the largest whole factor that fits (at
// least 1), centred (never further left or up than the window's corner), the rest black.
struct CanvasPlacement {
    int32_t scale = 1;
    int32_t left = 0;
    int32_t top = 0;
};

inline CanvasPlacement placeCanvas(int32_t windowWidth, int32_t windowHeight, int32_t canvasWidth,
                                   int32_t canvasHeight) {
    CanvasPlacement placement;
    if (canvasWidth < 1 || canvasHeight < 1) {
        return placement;
    }
    const int32_t across = windowWidth / canvasWidth;
    const int32_t down = windowHeight / canvasHeight;
    placement.scale = across < down ? across : down;
    if (placement.scale < 1) {
        placement.scale = 1;
    }
    const int32_t left = (windowWidth - canvasWidth * placement.scale) / 2;
    const int32_t top = (windowHeight - canvasHeight * placement.scale) / 2;
    placement.left = left > 0 ? left : 0;
    placement.top = top > 0 ? top : 0;
    return placement;
}

// A window position as a canvas position: rounded down, so a point left of or above the canvas comes out
// negative; the result is kept within 16 bits, where a point outside the canvas still lies outside.
inline void windowToCanvas(const CanvasPlacement& placement, int32_t x, int32_t y, int32_t& canvasX,
                           int32_t& canvasY) {
    const auto down = [](int32_t value, int32_t scale) {
        const int32_t q = value / scale;
        return value % scale < 0 ? q - 1 : q;
    };
    const auto clamp16 = [](int32_t value) {
        return value < -32768 ? -32768 : value > 32767 ? 32767 : value;
    };
    canvasX = clamp16(down(x - placement.left, placement.scale));
    canvasY = clamp16(down(y - placement.top, placement.scale));
}

// Virtual-key codes as key messages carry them; letters are their upper-case character codes ('C', 'H').
enum VirtualKey : int32_t {
    keyBack = 0x08,
    keyTab = 0x09,
    keyReturn = 0x0D,
    keyShift = 0x10,
    keyControl = 0x11,
    keyMenu = 0x12, // Alt
    keyEscape = 0x1B,
    keySpace = 0x20,
    keyPrior = 0x21, // Page Up
    keyNext = 0x22,  // Page Down
    keyEnd = 0x23,
    keyHome = 0x24,
    keyLeft = 0x25,
    keyUp = 0x26,
    keyRight = 0x27,
    keyDown = 0x28,
    keyInsert = 0x2D,
    keyDelete = 0x2E,
    keyF1 = 0x70, // F1 to F12 follow in order
    keyF4 = 0x73,
    keyF10 = 0x79,
};

struct Window; // the backend's own

// Defined by the editor core: handles one message of the editor window, returns its result.
intptr_t windowProcedure(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Make the window: className is the program's invocation name, title is shown in the title bar, the
// client area is clientWidth x clientHeight pixels and its canvas starts black. Null when it cannot be
// created (no display, for example); then nothing has been shown.
Window* createEditorWindow(const std::string& className, const std::string& title, int32_t clientWidth,
                           int32_t clientHeight);

// Show the window and paint it once: windowProcedure receives messagePaint before this returns.
void showEditorWindow(Window* window);

// Run the message loop until the quit message (posted by postQuitMessage); every message goes to
// windowProcedure. Repaint requests are merged and painted before the loop waits for input again.
// Keys held with Alt, and F10, are system keys: they never reach windowProcedure as messageKeyDown;
// Alt+F4 sends messageClose. Closing the window (by the user) sends messageClose.
void runMessageLoop(Window* window);

// The key state as GetKeyState gives it: bit 15 set while the key is held down at the message being
// handled.
int16_t getKeyState(Window* window, int32_t virtualKey);

// Ask for the whole client area to be painted again, without erasing it.
void invalidateWindow(Window* window);

// The default handling of a message the editor does not handle itself.
intptr_t defaultWindowProcedure(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Destroy the window: windowProcedure receives messageDestroy before this returns.
void destroyEditorWindow(Window* window);

// End the message loop once the current message has been handled.
void postQuitMessage(int32_t exitCode);

// Painting: beginPaint gives the canvas of the client area, exactly clientWidth x clientHeight, holding
// what the last paint left there; endPaint shows it.
Bitmap& beginPaint(Window* window);
void endPaint(Window* window);
