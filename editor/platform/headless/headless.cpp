// The window backend without a display: a canvas in memory, events from a queue the caller fills.
#include "platform/headless/headless.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

struct Window {
    Bitmap canvas;
    std::string title;
    std::vector<std::string> titles; // every title shown, the first one included, in order
    bool repaintPending = false;
    bool closed = false;
    int32_t unhandledKeys = 0;
    int32_t paintCount = 0;
    int32_t clientWidth = 0; // the client area, larger than the canvas once the user enlarges it
    int32_t clientHeight = 0;
};

namespace {

enum class QueuedKind { key, close, mouse, resize };

struct QueuedEvent {
    QueuedKind kind = QueuedKind::key;
    HeadlessKey key;
    MouseEvent mouse; // at a window position; for a resize, x and y are the new client size
};

// One window per process, as with the real backends; it stays readable after it is closed.
Window theWindow;
bool windowMade = false;
bool failCreation = false;
std::deque<QueuedEvent> queue;

void paint(Window& window, const Editor& editor) {
    window.repaintPending = false;
    ++window.paintCount;
    paintMapView(editor, window.canvas);
}

EditorResult dispatchKey(Window& window, Editor& editor, const HeadlessKey& key) {
    // Keys held with Alt, and F10, are system keys: the editor never sees them; Alt+F4 closes.
    if (key.alt && key.key == functionKey(4)) {
        EditorResult result;
        result.close = true;
        return result;
    }
    if (key.alt || key.key == functionKey(10)) {
        ++window.unhandledKeys;
        return EditorResult{};
    }
    const EditorResult result = handleKeyDown(editor, KeyEvent{key.key, key.ctrl, key.shift});
    if (!result.handled) {
        ++window.unhandledKeys;
    }
    return result;
}

// The title follows the editor, as the real windows' title bars do.
void updateTitle(Window& window, const Editor& editor) {
    std::string title = windowTitle(editor);
    if (title != window.title) {
        window.title = title;
        window.titles.push_back(std::move(title));
    }
}

// Window positions become canvas positions through the scaling the window shows the canvas with.
EditorResult dispatchMouse(const Window& window, Editor& editor, MouseEvent event) {
    const CanvasPlacement placement =
        placeCanvas(window.clientWidth, window.clientHeight, window.canvas.width, window.canvas.height);
    windowToCanvas(placement, event.x, event.y, event.x, event.y);
    return handleMouse(editor, event);
}

} // namespace

void headlessReset() {
    theWindow = Window{};
    windowMade = false;
    failCreation = false;
    queue.clear();
}

void headlessQueueKey(const HeadlessKey& key) {
    QueuedEvent event;
    event.key = key;
    queue.push_back(event);
}

void headlessQueueClose() {
    QueuedEvent event;
    event.kind = QueuedKind::close;
    queue.push_back(event);
}

void headlessQueueMouse(const MouseEvent& mouse) {
    QueuedEvent event;
    event.kind = QueuedKind::mouse;
    event.mouse = mouse;
    queue.push_back(event);
}

void headlessQueueResize(int32_t width, int32_t height) {
    QueuedEvent event;
    event.kind = QueuedKind::resize;
    event.mouse.x = width;
    event.mouse.y = height;
    queue.push_back(event);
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
const std::vector<std::string>& headlessTitles(const Window* window) {
    return window->titles;
}
int32_t headlessUnhandledKeys(const Window* window) {
    return window->unhandledKeys;
}
int32_t headlessPaintCount(const Window* window) {
    return window->paintCount;
}

Window* createEditorWindow(const std::string& title, int32_t clientWidth, int32_t clientHeight) {
    if (failCreation || clientWidth < 1 || clientHeight < 1) {
        return nullptr;
    }
    theWindow = Window{};
    theWindow.title = title;
    theWindow.titles.push_back(title);
    theWindow.canvas.width = clientWidth;
    theWindow.canvas.height = clientHeight;
    theWindow.canvas.pixels.assign(static_cast<size_t>(clientWidth) * static_cast<size_t>(clientHeight), 0);
    theWindow.clientWidth = clientWidth;
    theWindow.clientHeight = clientHeight;
    windowMade = true;
    return &theWindow;
}

bool largestClientSize(int32_t& /*width*/, int32_t& /*height*/) {
    return false; // no desktop: the canvas keeps the size the description gives it
}

void showEditorWindow(Window* window, const Editor& editor) {
    paint(*window, editor);
}

bool runEditorWindow(Window* window, Editor& editor, EditorMessage& message) {
    while (!window->closed) {
        // Repaints are merged and painted before the next event is taken.
        if (window->repaintPending) {
            paint(*window, editor);
            continue;
        }
        if (queue.empty()) {
            window->closed = true; // input has run out: the user closes the window
            break;
        }
        const QueuedEvent event = queue.front();
        queue.pop_front();
        EditorResult result;
        switch (event.kind) {
        case QueuedKind::close:
            result.close = true;
            break;
        case QueuedKind::key:
            result = dispatchKey(*window, editor, event.key);
            break;
        case QueuedKind::mouse:
            result = dispatchMouse(*window, editor, event.mouse);
            break;
        case QueuedKind::resize:
            // Never smaller than the canvas, as the real window refuses to be.
            window->clientWidth = std::max(event.mouse.x, window->canvas.width);
            window->clientHeight = std::max(event.mouse.y, window->canvas.height);
            break;
        }
        updateTitle(*window, editor);
        if (result.close) {
            window->closed = true;
            break;
        }
        window->repaintPending = window->repaintPending || result.repaint;
        if (result.message != EditorMessage::none) {
            message = result.message;
            return true;
        }
    }
    window->repaintPending = false;
    return false;
}
