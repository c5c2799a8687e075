// The window backend without a display: a canvas in memory, messages from a queue the caller fills.
#include "platform/headless/headless.h"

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
    HeadlessKey held; // the modifiers of the message being handled
};

namespace {

constexpr uint32_t messageSystemKeyDown = 0x0104;

struct QueuedMessage {
    bool close = false;
    HeadlessKey key;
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

} // namespace

void headlessReset() {
    theWindow = Window{};
    windowMade = false;
    failCreation = false;
    quitPosted = false;
    queue.clear();
}

void headlessQueueKey(const HeadlessKey& key) {
    queue.push_back(QueuedMessage{false, key});
}

void headlessQueueClose() {
    queue.push_back(QueuedMessage{true, HeadlessKey{}});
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
        if (message.close) {
            windowProcedure(window, messageClose, 0, 0);
        } else {
            dispatchKey(window, message.key);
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
