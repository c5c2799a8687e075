// The keyboard: one key press through the command table to the state.
#pragma once

#include "core/editor_state.h"
#include "core/events.h"

// One key press: run its command and the closing step (handled, repaint), or Ctrl+Z, Ctrl+Y, Ctrl+S;
// any other key changes nothing and is not handled.
EditorResult handleKeyDown(Editor& editor, const KeyEvent& event);
