// The window backend without a display: a canvas in memory, messages from a queue the caller fills.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <utility>

struct Window {
    Bitmap canvas;
    std::string title;
    std::string className;
    bool repaintPending = false;
    bool destroyed = false;
    int32_t defaultProcedureCalls = 0;
    int32_t paintCount = 0;
    HeadlessKey held;        // the modifiers of the message being handled
    int32_t clientWidth = 0; // the client area, larger than the canvas once the user enlarges it
    int32_t clientHeight = 0;
};

namespace {

constexpr uint32_t messageSystemKeyDown = 0x0104;

enum class QueuedKind { key, close, mouse, resize };

struct QueuedMessage {
    QueuedKind kind = QueuedKind::key;
    HeadlessKey key;
    uint32_t message = 0; // a mouse message, its flags and window position; or the new client size
    uintptr_t flags = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// One window per process, as with the real backends; it stays readable after it is destroyed.
Window theWindow;
bool windowMade = false;
bool failCreation = false;
bool quitPosted = false;
std::deque<QueuedMessage> queue;

void dispatchKey(Window* window, const HeadlessKey& key) {
    window->held = key;
    // Keys held with Alt, and F10, are system keys: the editor never sees them; Alt+F4 closes.
    if (key.alt && key.virtualKey == keyF4) {
        windowProcedure(window, messageClose, 0, 0);
    } else if (key.alt || key.virtualKey == keyF10) {
        defaultWindowProcedure(window, messageSystemKeyDown, static_cast<uintptr_t>(key.virtualKey), 1);
    } else {
        windowProcedure(window, messageKeyDown, static_cast<uintptr_t>(key.virtualKey), 1);
    }
    window->held = HeadlessKey{};
}

// Window positions become canvas positions through the scaling the window shows the canvas with.
void dispatchMouse(Window* window, const QueuedMessage& message) {
    const CanvasPlacement placement =
        placeCanvas(window->clientWidth, window->clientHeight, window->canvas.width, window->canvas.height);
    int32_t x = 0;
    int32_t y = 0;
    windowToCanvas(placement, message.x, message.y, x, y);
    window->held.ctrl = (message.flags & mouseControl) != 0;
    window->held.shift = (message.flags & mouseShift) != 0;
    windowProcedure(window, message.message, message.flags, mousePosition(x, y));
    window->held = HeadlessKey{};
}

} // namespace

void headlessReset() {
    theWindow = Window{};
    windowMade = false;
    failCreation = false;
    quitPosted = false;
    queue.clear();
}

void headlessQueueKey(const HeadlessKey& key) {
    QueuedMessage message;
    message.key = key;
    queue.push_back(message);
}

void headlessQueueClose() {
    QueuedMessage message;
    message.kind = QueuedKind::close;
    queue.push_back(message);
}

void headlessQueueMouse(uint32_t mouseMessage, uintptr_t flags, int32_t x, int32_t y) {
    QueuedMessage message;
    message.kind = QueuedKind::mouse;
    message.message = mouseMessage;
    message.flags = flags;
    message.x = x;
    message.y = y;
    queue.push_back(message);
}

void headlessQueueResize(int32_t width, int32_t height) {
    QueuedMessage message;
    message.kind = QueuedKind::resize;
    message.x = width;
    message.y = height;
    queue.push_back(message);
}

void headlessClientSize(const Window* window, int32_t& width, int32_t& height) {
    width = window->clientWidth;
    height = window->clientHeight;
}

void headlessFailWindowCreation(bool fail) {
    failCreation = fail;
}

Window* headlessWindow() {
    return windowMade ? &theWindow : nullptr;
}

const Bitmap& headlessCanvas(const Window* window) {
    return window->canvas;
}
const std::string& headlessTitle(const Window* window) {
    return window->title;
}
const std::string& headlessClassName(const Window* window) {
    return window->className;
}
bool headlessRepaintPending(const Window* window) {
    return window->repaintPending;
}
int32_t headlessDefaultProcedureCalls(const Window* window) {
    return window->defaultProcedureCalls;
}
int32_t headlessPaintCount(const Window* window) {
    return window->paintCount;
}

void headlessSetModifiers(Window* window, bool ctrl, bool shift, bool alt) {
    window->held.ctrl = ctrl;
    window->held.shift = shift;
    window->held.alt = alt;
}

Window* createEditorWindow(const std::string& className, const std::string& title, int32_t clientWidth,
                           int32_t clientHeight) {
    if (failCreation || clientWidth < 1 || clientHeight < 1) {
        return nullptr;
    }
    theWindow = Window{};
    theWindow.className = className;
    theWindow.title = title;
    theWindow.canvas.width = clientWidth;
    theWindow.canvas.height = clientHeight;
    theWindow.canvas.pixels.assign(static_cast<size_t>(clientWidth) * static_cast<size_t>(clientHeight), 0);
    theWindow.clientWidth = clientWidth;
    theWindow.clientHeight = clientHeight;
    windowMade = true;
    quitPosted = false;
    return &theWindow;
}

void showEditorWindow(Window* window) {
    window->repaintPending = false;
    windowProcedure(window, messagePaint, 0, 0);
}

void runMessageLoop(Window* window) {
    bool closeSent = false;
    while (!quitPosted) {
        // Repaint requests are merged and painted before the next message is taken.
        if (window->repaintPending && !window->destroyed) {
            window->repaintPending = false;
            windowProcedure(window, messagePaint, 0, 0);
            continue;
        }
        if (queue.empty()) {
            // Input has run out: the user closes the window. Should that not end the loop, stop anyway.
            if (closeSent) {
                break;
            }
            closeSent = true;
            windowProcedure(window, messageClose, 0, 0);
            continue;
        }
        const QueuedMessage message = queue.front();
        queue.pop_front();
        switch (message.kind) {
        case QueuedKind::close:
            windowProcedure(window, messageClose, 0, 0);
            break;
        case QueuedKind::key:
            dispatchKey(window, message.key);
            break;
        case QueuedKind::mouse:
            dispatchMouse(window, message);
            break;
        case QueuedKind::resize:
            // Never smaller than the canvas, as the real window refuses to be.
            window->clientWidth = std::max(message.x, window->canvas.width);
            window->clientHeight = std::max(message.y, window->canvas.height);
            break;
        }
    }
    quitPosted = false;
}

int16_t getKeyState(Window* window, int32_t virtualKey) {
    const bool down = (virtualKey == keyControl && window->held.ctrl) ||
                      (virtualKey == keyShift && window->held.shift) ||
                      (virtualKey == keyMenu && window->held.alt);
    return down ? static_cast<int16_t>(0x8000 - 0x10000) : int16_t{0};
}

void invalidateWindow(Window* window) {
    window->repaintPending = true;
}

intptr_t defaultWindowProcedure(Window* window, uint32_t message, uintptr_t, intptr_t) {
    ++window->defaultProcedureCalls;
    if (message == messageClose) {
        destroyEditorWindow(window);
    }
    return 0;
}

void destroyEditorWindow(Window* window) {
    window->destroyed = true;
    window->repaintPending = false;
    windowProcedure(window, messageDestroy, 0, 0);
}

void postQuitMessage(int32_t) {
    quitPosted = true;
}

Bitmap& beginPaint(Window* window) {
    ++window->paintCount;
    return window->canvas;
}

void endPaint(Window*) {}
