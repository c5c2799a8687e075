// mapedit's run: start-up, the backend's window and loop, the save at exit.
#include "program.h"

#include "platform/window.h"

int runMapEditor(Editor& editor, const EditorPaths& paths, LinePrinter print, LinePrinter warn) {
    std::string error;
    Bitmap loadedSheet;
    if (!startEditor(editor, paths, loadedSheet, error)) {
        print(error);
        return 1;
    }
    // A view larger than the desktop opens at a smaller zoom, the largest that fits.
    int32_t largestWidth = 0;
    int32_t largestHeight = 0;
    std::string fitted;
    if (largestClientSize(largestWidth, largestHeight) &&
        fitViewToScreen(editor, loadedSheet, largestWidth, largestHeight, fitted)) {
        editor.warnings.push_back(fitted);
    }
    for (const std::string& warning : editor.warnings) {
        warn(warning);
    }
    return runStartedEditor(editor, print);
}

int runStartedEditor(Editor& editor, LinePrinter print) {
    Window* window = createEditorWindow(windowTitle(editor), editor.clientWidth, editor.clientHeight);
    if (window == nullptr) {
        print("error: cannot create window!");
        return 1;
    }
    showEditorWindow(window, editor);
    EditorMessage message = EditorMessage::none;
    while (runEditorWindow(window, editor, message)) {
        print(messageText(editor, message));
    }
    std::string error;
    if (!saveMapAtExit(editor, error)) {
        print(error);
        return 1;
    }
    return 0;
}
