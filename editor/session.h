// The editor's session: between the backend's window and the core. It takes one window event at a time,
// applies the system-key rules (keys held with Alt, and F10, are the window system's; Alt+F4 closes),
// calls the core, carries out the file work the core's result asks for (save the map, reload the sheet,
// look at the sheet file's time), keeps the title and shows the message lines, and owns the loop from the
// window's opening to the save at exit. The lines go to the program's own printer, so only mains print.
#pragma once

#include "core/editor_state.h"
#include "core/events.h"
#include "editor_files.h"
#include "platform/window.h"

#include <string>

// Shows one line (given without its line end) to the user at once.
using LinePrinter = void (*)(const std::string& line);

// One event as the session carries it out on the editor: the core's result with its file work done
// (a reloaded sheet asks for a repaint), and in message the line to show, or empty. A key held with Alt,
// or F10, never reaches the core (handled is false; Alt+F4 sets close). Focus and idle look at the sheet
// file and reload it when it changed.
EditorResult takeWindowEvent(Editor& editor, const WindowEvent& event, std::string& message);

// The same for a key alone.
EditorResult takeKey(Editor& editor, const KeyEvent& key, std::string& message);

// The whole run on a fresh editor: startMapEditor, then the window made for it (createSessionWindow)
// and runStartedEditor on that window. Returns the exit status.
int runMapEditor(Editor& editor, const EditorPaths& paths, LinePrinter print, LinePrinter warn);

// Start-up from the paths, the view fitted to the desktop; its warnings to warn. False, with its line
// printed, when it fails (status 1).
bool startMapEditor(Editor& editor, const EditorPaths& paths, LinePrinter print, LinePrinter warn);

// The backend's window for a started editor: its title and its client size. Null when it cannot be made.
EditorWindow createSessionWindow(const Editor& editor);

// The run after a successful start-up on the window the caller made for it (null:
// "error: cannot create window!", status 1, the map untouched): the loop with its messages shown as they
// come, and the save at exit. The window stays the caller's, readable after the run.
int runStartedEditor(Editor& editor, Window* window, LinePrinter print);
