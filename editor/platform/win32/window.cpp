// mapedit's window on Windows: a USER window whose client area shows the editor's canvas through GDI, at
// the largest whole scale that fits; mouse positions are mapped back to the canvas.
#include "platform/platform.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Our window record: the system's window, the canvas kept between paints and the paint under way.
struct Window {
    HWND handle = nullptr;
    Bitmap canvas;
    BITMAPINFO canvasFormat{}; // the canvas as a top-down 32-bit DIB
    POINT smallestSize{};      // the outer size whose client area is the canvas: the window is never smaller
    PAINTSTRUCT paint{};
    HDC paintContext = nullptr;
};

namespace {

// The one editor window of the process.
Window editorWindow;

// The flags of a mouse message's wParam that the editor knows; their values are the system's own.
constexpr WPARAM mouseFlagBits = mouseLeftButton | mouseRightButton | mouseShift | mouseControl;

// Where the canvas stands in the client area as it is now.
CanvasPlacement placementOf(const Window& window) {
    RECT client{};
    GetClientRect(window.handle, &client);
    return placeCanvas(client.right, client.bottom, window.canvas.width, window.canvas.height);
}

// A mouse message's lParam for the canvas position under client position (x, y).
LPARAM canvasPosition(const Window& window, int32_t x, int32_t y) {
    int32_t canvasX = 0;
    int32_t canvasY = 0;
    windowToCanvas(placementOf(window), x, y, canvasX, canvasY);
    return mousePosition(canvasX, canvasY);
}

int32_t lowWord(LPARAM value) {
    return static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
}
int32_t highWord(LPARAM value) {
    return static_cast<int16_t>(static_cast<uint32_t>(value) >> 16 & 0xFFFFu);
}

// The window procedure of our class. Our message numbers are the system's own, so every message goes
// through to the editor; mouse positions are turned into canvas positions on the way.
LRESULT CALLBACK systemWindowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window& window = editorWindow;
    // CreateWindowExA sends its first messages before it has returned the handle.
    if (window.handle == nullptr) {
        window.handle = handle;
    }
    switch (message) {
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = window.smallestSize;
        break;
    case WM_SIZE:
        // The canvas moves and scales with the client area: show all of it again.
        InvalidateRect(handle, nullptr, FALSE);
        break;
    case WM_LBUTTONDOWN:
        SetCapture(handle); // a drag goes on outside the window until the button is released
        [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
        wParam &= mouseFlagBits;
        lParam = canvasPosition(window, lowWord(lParam), highWord(lParam));
        break;
    case WM_MOUSEWHEEL: {
        // The wheel's position comes in screen coordinates; its movement stays in the high word.
        POINT point{lowWord(lParam), highWord(lParam)};
        ScreenToClient(handle, &point);
        wParam &= ~WPARAM{0xFFFF} | mouseFlagBits;
        lParam = canvasPosition(window, point.x, point.y);
        break;
    }
    default:
        break;
    }
    const LRESULT result = windowProcedure(&window, message, wParam, lParam);
    if (message == WM_LBUTTONUP) {
        ReleaseCapture();
    }
    return result;
}

} // namespace

Window* createEditorWindow(const std::string& className, const std::string& title, int32_t clientWidth,
                           int32_t clientHeight) {
    HINSTANCE instance = GetModuleHandleA(nullptr);

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = systemWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr; // nothing erases the client area: every paint covers it
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = className.c_str();
    RegisterClassExA(&windowClass); // a failure shows as CreateWindowExA failing

    Window& window = editorWindow;
    window.canvas.width = clientWidth;
    window.canvas.height = clientHeight;
    window.canvas.pixels.assign(static_cast<size_t>(clientWidth) * static_cast<size_t>(clientHeight), 0);

    BITMAPINFOHEADER& format = window.canvasFormat.bmiHeader;
    format.biSize = sizeof format;
    format.biWidth = clientWidth;
    format.biHeight = -clientHeight; // negative: top row first, as the canvas holds it
    format.biPlanes = 1;
    format.biBitCount = 32;
    format.biCompression = BI_RGB; // 0x00RRGGBB little-endian is the DIB's blue, green, red, unused

    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    window.smallestSize = POINT{outer.right - outer.left, outer.bottom - outer.top};

    window.handle = nullptr;
    HWND handle = CreateWindowExA(0, className.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, instance, nullptr);
    if (handle == nullptr) {
        window.canvas = Bitmap{};
        return nullptr;
    }
    window.handle = handle;
    return &window;
}

void showEditorWindow(Window* window) {
    ShowWindow(window->handle, SW_SHOWDEFAULT);
    UpdateWindow(window->handle);
}

void runMessageLoop(Window*) {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int16_t getKeyState(Window*, int32_t virtualKey) {
    return GetKeyState(virtualKey);
}

void invalidateWindow(Window* window) {
    InvalidateRect(window->handle, nullptr, FALSE);
}

intptr_t defaultWindowProcedure(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return DefWindowProcA(window->handle, message, wParam, lParam);
}

void destroyEditorWindow(Window* window) {
    DestroyWindow(window->handle);
}

void postQuitMessage(int32_t exitCode) {
    PostQuitMessage(exitCode);
}

Bitmap& beginPaint(Window* window) {
    window->paintContext = BeginPaint(window->handle, &window->paint);
    return window->canvas;
}

void endPaint(Window* window) {
    // Present the whole canvas, each pixel a square of whole pixels, the rest of the client area black; the
    // paint context clips it all to the part that needs painting.
    const Bitmap& canvas = window->canvas;
    HDC context = window->paintContext;
    if (context != nullptr && !canvas.pixels.empty()) {
        const CanvasPlacement placement = placementOf(*window);
        const int32_t width = canvas.width * placement.scale;
        const int32_t height = canvas.height * placement.scale;
        if (placement.scale == 1) {
            SetDIBitsToDevice(context, placement.left, placement.top, static_cast<DWORD>(canvas.width),
                              static_cast<DWORD>(canvas.height), 0, 0, 0, static_cast<UINT>(canvas.height),
                              canvas.pixels.data(), &window->canvasFormat, DIB_RGB_COLORS);
        } else {
            SetStretchBltMode(context, COLORONCOLOR); // repeat pixels, never blend them
            StretchDIBits(context, placement.left, placement.top, width, height, 0, 0, canvas.width,
                          canvas.height, canvas.pixels.data(), &window->canvasFormat, DIB_RGB_COLORS,
                          SRCCOPY);
        }
        RECT client{};
        GetClientRect(window->handle, &client);
        ExcludeClipRect(context, placement.left, placement.top, placement.left + width,
                        placement.top + height);
        FillRect(context, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(window->handle, &window->paint);
    window->paintContext = nullptr;
}
