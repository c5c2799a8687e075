// The window backend without a display: a canvas in memory, events from a queue the caller fills.
#include "platform/headless/headless.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

enum class QueuedKind { key, mouse, resize, focus, copy };

struct QueuedEvent {
    QueuedKind kind = QueuedKind::key;
    HeadlessKey key;
    MouseEvent mouse; // at a window position; for a resize, x and y are the new client size
    std::string from; // a copy's files
    std::string to;
};

} // namespace

// One window, its input queued by its caller; it stays readable after it is closed, until it is destroyed.
struct Window {
    Bitmap canvas;
    std::vector<std::string> titles; // every title shown, the first one included, in order
    std::deque<QueuedEvent> queue;
    bool closed = false;
    std::vector<std::string> failedCopies;
    int32_t unhandledKeys = 0;
    int32_t paintCount = 0;
    int32_t clientWidth = 0; // the client area, larger than the canvas once the user enlarges it
    int32_t clientHeight = 0;
};

void headlessQueueKey(Window& window, const HeadlessKey& key) {
    QueuedEvent event;
    event.key = key;
    window.queue.push_back(event);
}

void headlessQueueMouse(Window& window, const MouseEvent& mouse) {
    QueuedEvent event;
    event.kind = QueuedKind::mouse;
    event.mouse = mouse;
    window.queue.push_back(event);
}

void headlessQueueFocus(Window& window) {
    QueuedEvent event;
    event.kind = QueuedKind::focus;
    window.queue.push_back(event);
}

void headlessQueueResize(Window& window, int32_t width, int32_t height) {
    QueuedEvent event;
    event.kind = QueuedKind::resize;
    event.mouse.x = width;
    event.mouse.y = height;
    window.queue.push_back(event);
}

void headlessQueueCopy(Window& window, const std::string& from, const std::string& to) {
    QueuedEvent event;
    event.kind = QueuedKind::copy;
    event.from = from;
    event.to = to;
    window.queue.push_back(event);
}

const std::vector<std::string>& headlessFailedCopies(const Window* window) {
    return window->failedCopies;
}

const Bitmap& headlessCanvas(const Window* window) {
    return window->canvas;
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
    if (clientWidth < 1 || clientHeight < 1) {
        return nullptr;
    }
    auto* window = new Window; // NOLINT(cppcoreguidelines-owning-memory): the caller frees it
    window->titles.push_back(title);
    window->canvas.width = clientWidth;
    window->canvas.height = clientHeight;
    window->canvas.pixels.assign(static_cast<size_t>(clientWidth) * static_cast<size_t>(clientHeight), 0);
    window->clientWidth = clientWidth;
    window->clientHeight = clientHeight;
    return window;
}

void destroyEditorWindow(Window* window) {
    delete window; // NOLINT(cppcoreguidelines-owning-memory): made by createEditorWindow
}

bool largestClientSize(int32_t& /*width*/, int32_t& /*height*/) {
    return false; // no desktop: the canvas keeps the size the description gives it
}

Bitmap& windowCanvas(Window* window) {
    return window->canvas;
}

void showEditorWindow(Window* window) {
    ++window->paintCount;
}

void presentCanvas(Window* window) {
    ++window->paintCount;
}

void setWindowTitle(Window* window, const std::string& title) {
    window->titles.push_back(title);
}

void passKeyToSystem(Window* window, const KeyEvent& /*key*/) {
    ++window->unhandledKeys;
}

void closeEditorWindow(Window* window) {
    window->closed = true;
}

WindowEvent nextWindowEvent(Window* window) {
    WindowEvent event;
    while (!window->closed) {
        if (window->queue.empty()) {
            window->closed = true; // input has run out: the user closes the window
            break;
        }
        const QueuedEvent queued = window->queue.front();
        window->queue.pop_front();
        switch (queued.kind) {
        case QueuedKind::key:
            event.kind = WindowEventKind::key;
            event.key = KeyEvent{queued.key.key, queued.key.ctrl, queued.key.shift, queued.key.alt};
            return event;
        case QueuedKind::mouse: {
            // Window positions become canvas positions through the scaling the window shows the canvas
            // with.
            event.kind = WindowEventKind::mouse;
            event.mouse = queued.mouse;
            const CanvasPlacement placement = placeCanvas(window->clientWidth, window->clientHeight,
                                                          window->canvas.width, window->canvas.height);
            windowToCanvas(placement, event.mouse.x, event.mouse.y, event.mouse.x, event.mouse.y);
            return event;
        }
        case QueuedKind::focus:
            event.kind = WindowEventKind::focusGained;
            return event;
        case QueuedKind::resize:
            // Never smaller than the canvas, as the real window refuses to be.
            window->clientWidth = std::max(queued.mouse.x, window->canvas.width);
            window->clientHeight = std::max(queued.mouse.y, window->canvas.height);
            break;
        case QueuedKind::copy: {
            // Another program's write, between two of the user's events.
            std::error_code code;
            std::filesystem::copy_file(queued.from, queued.to,
                                       std::filesystem::copy_options::overwrite_existing, code);
            if (code) {
                window->failedCopies.push_back("error: cannot copy " + queued.from + " to " + queued.to +
                                               "!");
            }
            break;
        }
        }
    }
    return event;
}
