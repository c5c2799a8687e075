// mapedit's window on Windows: a USER window whose client area shows the editor's canvas through GDI, at
// the largest whole scale that fits. Key and mouse messages become the editor's own events at this edge,
// queued for nextWindowEvent; system keys (Alt combinations, F10) also go to the default window procedure,
// which opens the system menu and closes the window on Alt+F4.
#include "platform/window.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <deque>
#include <string>

// Our window record: the system's window, the canvas kept between paints, and the events the window
// procedure made that nextWindowEvent has not yet returned.
struct Window {
    HWND handle = nullptr;
    Bitmap canvas;
    BITMAPINFO canvasFormat{}; // the canvas as a top-down 32-bit DIB
    POINT smallestSize{};      // the outer size whose client area is the canvas: the window is never smaller
    bool closed = false;
    std::deque<WindowEvent> events;
};

namespace {

// The timer that has the idle window look at the sheet file once a second.
constexpr UINT_PTR sheetTimer = 1;
constexpr UINT sheetCheckInterval = 1000;

// The one editor window of the process.
Window editorWindow;

// Where the canvas stands in the client area as it is now.
CanvasPlacement placementOf(const Window& window) {
    RECT client{};
    GetClientRect(window.handle, &client);
    return placeCanvas(client.right, client.bottom, window.canvas.width, window.canvas.height);
}

int32_t lowWord(LPARAM value) {
    return static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
}
int32_t highWord(LPARAM value) {
    return static_cast<int16_t>(static_cast<uint32_t>(value) >> 16 & 0xFFFFu);
}

// The one table from virtual-key codes to the editor's keys; letters, digits and F1 to F12 run in order
// in both. The keypad's keys arrive as the keys printed on them while Num Lock is off.
struct VirtualKey {
    WPARAM code;
    Key key;
};

constexpr VirtualKey virtualKeys[] = {
    {VK_RETURN, Key::enter},   {VK_SPACE, Key::space},   {VK_PRIOR, Key::pageUp},
    {VK_NEXT, Key::pageDown},  {VK_END, Key::end},       {VK_HOME, Key::home},
    {VK_LEFT, Key::left},      {VK_UP, Key::up},         {VK_RIGHT, Key::right},
    {VK_DOWN, Key::down},      {VK_ESCAPE, Key::escape}, {VK_TAB, Key::tab},
    {VK_BACK, Key::backspace}, {VK_INSERT, Key::insert}, {VK_DELETE, Key::deleteKey},
};

Key keyOf(WPARAM code) {
    if (code >= 'A' && code <= 'Z') {
        return letterKey(static_cast<char>(code));
    }
    if (code >= '0' && code <= '9') {
        return digitKey(static_cast<int32_t>(code - '0'));
    }
    if (code >= VK_F1 && code <= VK_F12) {
        return functionKey(static_cast<int32_t>(code - VK_F1) + 1);
    }
    for (const VirtualKey& entry : virtualKeys) {
        if (entry.code == code) {
            return entry.key;
        }
    }
    return Key::none;
}

// A mouse event at client position (x, y): the canvas position under it, the buttons and modifiers that
// the message's wParam holds.
MouseEvent mouseEvent(const Window& window, MouseAction action, WPARAM flags, int32_t x, int32_t y) {
    MouseEvent event;
    event.action = action;
    windowToCanvas(placementOf(window), x, y, event.x, event.y);
    event.leftHeld = (flags & MK_LBUTTON) != 0;
    event.shift = (flags & MK_SHIFT) != 0;
    event.ctrl = (flags & MK_CONTROL) != 0;
    return event;
}

// An event for nextWindowEvent.
void queueEvent(Window& window, WindowEventKind kind) {
    WindowEvent event;
    event.kind = kind;
    window.events.push_back(event);
}
void queueMouse(Window& window, const MouseEvent& mouse) {
    WindowEvent event;
    event.kind = WindowEventKind::mouse;
    event.mouse = mouse;
    window.events.push_back(event);
}

// Present the whole canvas, each pixel a square of whole pixels, the rest of the client area black; the
// paint context clips it all to the part that needs painting.
void present(Window& window, HDC context) {
    const Bitmap& canvas = window.canvas;
    if (context == nullptr || canvas.pixels.empty()) {
        return;
    }
    const CanvasPlacement placement = placementOf(window);
    const int32_t width = canvas.width * placement.scale;
    const int32_t height = canvas.height * placement.scale;
    if (placement.scale == 1) {
        SetDIBitsToDevice(context, placement.left, placement.top, static_cast<DWORD>(canvas.width),
                          static_cast<DWORD>(canvas.height), 0, 0, 0, static_cast<UINT>(canvas.height),
                          canvas.pixels.data(), &window.canvasFormat, DIB_RGB_COLORS);
    } else {
        SetStretchBltMode(context, COLORONCOLOR); // repeat pixels, never blend them
        StretchDIBits(context, placement.left, placement.top, width, height, 0, 0, canvas.width,
                      canvas.height, canvas.pixels.data(), &window.canvasFormat, DIB_RGB_COLORS, SRCCOPY);
    }
    RECT client{};
    GetClientRect(window.handle, &client);
    ExcludeClipRect(context, placement.left, placement.top, placement.left + width, placement.top + height);
    FillRect(context, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// The window procedure of our class.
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
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC context = BeginPaint(handle, &paint);
        present(window, context);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // Every press with its modifiers, Alt included: the session decides what is the system's.
        WindowEvent event;
        event.kind = WindowEventKind::key;
        event.key = KeyEvent{keyOf(wParam), GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0,
                             message == WM_SYSKEYDOWN && (lParam & (LPARAM{1} << 29)) != 0};
        window.events.push_back(event);
        if (message == WM_KEYDOWN && event.key.key != Key::none) {
            return 0;
        }
        break; // system keys also to the default procedure: the system menu, Alt+F4
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE: {
        if (message == WM_LBUTTONDOWN) {
            SetCapture(handle); // a drag goes on outside the window until the button is released
        }
        const MouseAction action = message == WM_LBUTTONDOWN   ? MouseAction::leftDown
                                   : message == WM_LBUTTONUP   ? MouseAction::leftUp
                                   : message == WM_RBUTTONDOWN ? MouseAction::rightDown
                                                               : MouseAction::move;
        queueMouse(window, mouseEvent(window, action, wParam, lowWord(lParam), highWord(lParam)));
        if (message == WM_LBUTTONUP) {
            ReleaseCapture();
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // The wheel's position comes in screen coordinates; its movement in the high word of wParam.
        POINT point{lowWord(lParam), highWord(lParam)};
        ScreenToClient(handle, &point);
        MouseEvent event = mouseEvent(window, MouseAction::wheel, wParam, point.x, point.y);
        event.wheelDelta = GET_WHEEL_DELTA_WPARAM(wParam);
        queueMouse(window, event);
        return 0;
    }
    case WM_TIMER:
        // Timer messages come only when no other message waits: the window is idle.
        if (wParam == sheetTimer) {
            queueEvent(window, WindowEventKind::idle);
        }
        return 0;
    case WM_ACTIVATE:
        // Back from another program, perhaps the one that draws the sheet.
        if (LOWORD(wParam) != WA_INACTIVE) {
            queueEvent(window, WindowEventKind::focusGained);
        }
        break;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_DESTROY:
        window.closed = true;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(handle, message, wParam, lParam);
}

// The window's class: the program's name.
constexpr const char* windowClassName = "mapedit";

} // namespace

Window* createEditorWindow(const std::string& title, int32_t clientWidth, int32_t clientHeight) {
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
    windowClass.lpszClassName = windowClassName;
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
    HWND handle = CreateWindowExA(0, windowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, instance, nullptr);
    if (handle == nullptr) {
        window.canvas = Bitmap{};
        return nullptr;
    }
    window.handle = handle;
    SetTimer(handle, sheetTimer, sheetCheckInterval, nullptr);
    return &window;
}

bool largestClientSize(int32_t& width, int32_t& height) {
    // The work area: the screen less the task bar and docked bars; less the frame the window draws
    // around its client area.
    RECT work{};
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) == FALSE) {
        return false;
    }
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    width = (work.right - work.left) - (frame.right - frame.left);
    height = (work.bottom - work.top) - (frame.bottom - frame.top);
    return width >= 1 && height >= 1;
}

Bitmap& windowCanvas(Window* window) {
    return window->canvas;
}

void showEditorWindow(Window* window) {
    ShowWindow(window->handle, SW_SHOWDEFAULT);
    UpdateWindow(window->handle);
}

void presentCanvas(Window* window) {
    if (!window->closed) {
        InvalidateRect(window->handle, nullptr, FALSE);
    }
}

void setWindowTitle(Window* window, const std::string& title) {
    if (!window->closed) {
        SetWindowTextA(window->handle, title.c_str());
    }
}

void passKeyToSystem(Window* /*window*/, const KeyEvent& /*key*/) {
    // The window procedure has already handed every key the editor has no name for, and every system key,
    // to the default procedure.
}

void closeEditorWindow(Window* window) {
    if (!window->closed) {
        DestroyWindow(window->handle);
    }
}

void destroyEditorWindow(Window* /*window*/) {
    // The one window of the process stays, closed, to its end.
}

WindowEvent nextWindowEvent(Window* window) {
    MSG systemMessage;
    while (window->events.empty() && !window->closed) {
        if (GetMessageA(&systemMessage, nullptr, 0, 0) <= 0) {
            window->closed = true;
            break;
        }
        TranslateMessage(&systemMessage);
        DispatchMessageA(&systemMessage);
    }
    if (window->events.empty()) {
        return WindowEvent{}; // closed
    }
    const WindowEvent event = window->events.front();
    window->events.pop_front();
    return event;
}
