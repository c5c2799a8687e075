// mapedit's window on Windows: a USER window whose client area shows the editor's canvas through GDI.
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
    PAINTSTRUCT paint{};
    HDC paintContext = nullptr;
};

namespace {

// The one editor window of the process.
Window editorWindow;

// The window procedure of our class. Our message numbers are the system's own, so every message goes
// through to the editor unchanged.
LRESULT CALLBACK systemWindowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    // CreateWindowExA sends its first messages before it has returned the handle.
    if (editorWindow.handle == nullptr) {
        editorWindow.handle = handle;
    }
    return windowProcedure(&editorWindow, message, wParam, lParam);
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
    // Present the whole canvas 1:1; the paint context clips it to the part that needs painting.
    const Bitmap& canvas = window->canvas;
    if (window->paintContext != nullptr && !canvas.pixels.empty()) {
        SetDIBitsToDevice(window->paintContext, 0, 0, static_cast<DWORD>(canvas.width),
                          static_cast<DWORD>(canvas.height), 0, 0, 0, static_cast<UINT>(canvas.height),
                          canvas.pixels.data(), &window->canvasFormat, DIB_RGB_COLORS);
    }
    EndPaint(window->handle, &window->paint);
    window->paintContext = nullptr;
}
