// The editor's session: system keys, the core, the file work, the title, the loop and the save at exit.
#include "session.h"

#include "core/keyboard.h"
#include "core/map_view.h"
#include "core/mouse.h"
#include "core/title.h"
#include "interruption.h"

#include <utility>

namespace {

// Carry out what the core's result asks of the files; a failure leaves its line in message.
void carryOutFileWork(Editor& editor, EditorResult& result, std::string& message) {
    switch (result.fileWork) {
    case FileWork::none:
        break;
    case FileWork::saveMap:
        // The edits stay in the editor, which goes on.
        saveMapOnRequest(editor, message);
        break;
    case FileWork::reloadSheet:
        result.repaint = reloadSheet(editor.level, message) || result.repaint;
        break;
    }
    result.fileWork = FileWork::none;
}

// The look at the sheet file when the window gains the focus or is idle: reload it when it changed.
EditorResult lookAtSheetFile(Editor& editor, std::string& message) {
    EditorResult result;
    if (sheetFileChanged(editor.level)) {
        result.handled = true;
        result.fileWork = FileWork::reloadSheet;
        carryOutFileWork(editor, result, message);
    }
    return result;
}

} // namespace

EditorResult takeKey(Editor& editor, const KeyEvent& key, std::string& message) {
    message.clear();
    // Keys held with Alt, and F10, are system keys: the editor never sees them; Alt+F4 closes.
    if (key.alt || key.key == functionKey(10)) {
        EditorResult result;
        result.close = key.alt && key.key == functionKey(4);
        return result;
    }
    if (key.key == Key::none) {
        return EditorResult{};
    }
    EditorResult result = handleKeyDown(editor, key);
    carryOutFileWork(editor, result, message);
    return result;
}

EditorResult takeWindowEvent(Editor& editor, const WindowEvent& event, std::string& message) {
    message.clear();
    EditorResult result;
    switch (event.kind) {
    case WindowEventKind::key:
        return takeKey(editor, event.key, message);
    case WindowEventKind::mouse:
        return handleMouse(editor, event.mouse);
    case WindowEventKind::focusGained:
    case WindowEventKind::idle:
        // Back from another program, perhaps the one that draws the sheet; or a quiet second.
        return lookAtSheetFile(editor, message);
    case WindowEventKind::close:
        result.close = true;
        break;
    }
    return result;
}

int runMapEditor(Editor& editor, const EditorPaths& paths, LinePrinter print, LinePrinter warn) {
    if (!startMapEditor(editor, paths, print, warn)) {
        return 1;
    }
    const EditorWindow window = createSessionWindow(editor);
    return runStartedEditor(editor, window.get(), print);
}

bool startMapEditor(Editor& editor, const EditorPaths& paths, LinePrinter print, LinePrinter warn) {
    std::string error;
    Bitmap loadedSheet;
    if (!startEditor(editor, paths, loadedSheet, error)) {
        print(error);
        return false;
    }
    // A view larger than the desktop opens at a smaller zoom, the largest that fits.
    int32_t largestWidth = 0;
    int32_t largestHeight = 0;
    std::string fitted;
    if (largestClientSize(largestWidth, largestHeight) &&
        fitViewToScreen(editor, loadedSheet, largestWidth, largestHeight, fitted)) {
        editor.level.warnings.push_back(fitted);
    }
    for (const std::string& warning : editor.level.warnings) {
        warn(warning);
    }
    return true;
}

EditorWindow createSessionWindow(const Editor& editor) {
    return EditorWindow(createEditorWindow(windowTitle(editor), editor.clientWidth, editor.clientHeight));
}

int runStartedEditor(Editor& editor, Window* window, LinePrinter print) {
    if (window == nullptr) {
        print("error: cannot create window!");
        return 1;
    }
    std::string title = windowTitle(editor);
    paintMapView(editor, windowCanvas(window));
    showEditorWindow(window);
    guardAgainstInterruption(editor);
    bool repaintPending = false;
    std::string message;
    for (;;) {
        // Repaints are merged and painted before the next event is taken.
        if (repaintPending) {
            repaintPending = false;
            paintMapView(editor, windowCanvas(window));
            presentCanvas(window);
        }
        const WindowEvent event = nextWindowEvent(window);
        const EditorResult result = takeWindowEvent(editor, event, message);
        if (event.kind == WindowEventKind::key && !result.handled && !result.close) {
            passKeyToSystem(window, event.key);
        }
        // The title follows the editor after every event.
        std::string newTitle = windowTitle(editor);
        if (newTitle != title) {
            title = std::move(newTitle);
            setWindowTitle(window, title);
        }
        if (result.close) {
            closeEditorWindow(window);
            break;
        }
        repaintPending = repaintPending || result.repaint;
        if (!message.empty()) {
            print(message);
        }
    }
    endInterruptionGuard();
    std::string error;
    if (!saveMapAtExit(editor, error)) {
        print(error);
        return 1;
    }
    return 0;
}
