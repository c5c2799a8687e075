// The editor's file work around its level: the level read and the window sized at start-up, the view
// fitted to the desktop, the map saved on Ctrl+S and at exit. The session calls these; the core never
// does.
#pragma once

#include "core/editor_state.h"
#include "graphics/graphics.h"
#include "level/files.h"

#include <cstdint>
#include <string>

// mapedit's three paths, as the level takes them.
using EditorPaths = LevelPaths;

// mapedit's three paths: every argument after the program's name is one. The problem (see
// pathCountProblem and descriptionPathProblem), or empty when paths holds them.
std::string readEditorPaths(int argc, const char* const* argv, EditorPaths& paths);

// Steps before the window: the level read (loadLevel), the client size, the history set aside. The sheet
// as its file holds it, before the description's scaling, is left in loadedSheet.
bool startEditor(Editor& editor, const EditorPaths& paths, Bitmap& loadedSheet, std::string& error);

// Keep the window within maxWidth x maxHeight pixels (the usable desktop): when the view is larger, the
// zoom becomes the largest that fits (the whole zooms below the description's, then 1/2, 1/3 ...; the
// smallest that still draws every piece when none fits), the sheet is scaled again from loadedSheet and
// the client size follows; warning then says so. False when the view fits as it is.
bool fitViewToScreen(Editor& editor, const Bitmap& loadedSheet, int32_t maxWidth, int32_t maxHeight,
                     std::string& warning);

// Write the map back, followed by the bytes the file held past it, if it was modified, whole or not at all
// (the old map stays as it was). On failure error holds the lines to print (the map path and why, and where
// the edits were saved instead).
bool saveMapAtExit(const Editor& editor, std::string& error);

// Write the map now if it was modified, the same safe way as at exit, and mark the history saved. On
// failure nothing else is written (the edits are still in the editor), modified stays set, and the error
// says why. It writes whatever the files on disk hold now: saveMapOnRequest looks at them first.
FileError saveMapNow(Editor& editor);

// Ctrl+S: saveMapNow, unless a file the save would write has changed on disk since it was read or saved.
// Then none is written over: the edits go to recovery files (divertLevelSave), the level keeps the map's
// recovery file for the title, and modified stays set. False, with the lines to show in message, when the
// map was not written.
bool saveMapOnRequest(Editor& editor, std::string& message);
