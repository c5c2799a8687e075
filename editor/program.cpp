// mapedit's run: start-up, the backend's window and loop, the save at exit.
#include "program.h"

#include "platform/window.h"

int runMapEditor(Editor& editor, const EditorPaths& paths, LinePrinter print, LinePrinter warn) {
    std::string error;
    if (!startEditor(editor, paths, error)) {
        print(error);
        return 1;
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
