// The window's title, which the session shows after every event.
#pragma once

#include "core/editor_state.h"

#include <string>

// The window's title: the map path, " *" while the map differs from its file, then the cursor cell, its
// value and the brush: "level.map * - (12,3) = 17 - brush 5"; with named flags, the brush's flags in
// brackets and what the flags overlay shows: "... - brush 5 [solid ladder] - showing solid". The session
// shows it after every event.
std::string windowTitle(const Editor& editor);
