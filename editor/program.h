// mapedit's run, the same for the windowed program and the batch one: start-up, the window of the backend
// the program is linked with, its event loop, the save at exit. The lines to show go to the program's
// own printer, so that only the mains print.
#pragma once

#include "core/editor.h"

#include <string>

// Shows one line (given without its line end) to the user at once.
using LinePrinter = void (*)(const std::string& line);

// The whole run on a fresh editor: start-up from the paths, its warnings to warn, then
// runStartedEditor. Returns the exit status.
int runMapEditor(Editor& editor, const EditorPaths& paths, LinePrinter print, LinePrinter warn);

// The run after a successful start-up: the window (none: "error: cannot create window!", status 1, the
// map untouched), the loop with its messages shown as they come, and the save at exit.
int runStartedEditor(Editor& editor, LinePrinter print);
