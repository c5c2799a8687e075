// What ends the editor from outside while it runs: SIGTERM, SIGHUP and SIGINT (logging out, shutting
// down, the terminal closed, Ctrl+C), and on Windows the console's close and Ctrl+C events. With unsaved
// changes the edits go to the recovery file (the one a failed save at exit writes), never to the map;
// one line names it, and the program then ends as it always has on that signal or event.
#pragma once

#include "core/editor_state.h"

// Watch for those signals and events while editor runs; the recovery file's possible names and the
// line are set aside now, so that the signal handler needs nothing but open, write and close.
void guardAgainstInterruption(const Editor& editor);

// Back to the default handling, once the loop is over.
void endInterruptionGuard();

// What the handler does, callable directly: when the guarded editor's map is modified, write it and the
// bytes past it to the first recovery name that can be created afresh and print the line naming it (or,
// when none can, a line saying so). Only async-signal-safe calls on POSIX systems. True when a file was
// written. Flags edited since their file was written go to a recovery file of their own, named on a line
// of its own, and so do objects edited since theirs was.
bool writeRecoveryOnInterruption();
