// What the editor keeps for editing a map's objects: the type the next placed object gets, and the object
// the mouse is dragging.
#pragma once

#include <cstdint>

struct ObjectTool {
    int32_t type = 0;     // the current type: its place in the level's declared types
    int32_t grabbed = -1; // the object a left press took hold of, until the release; -1 for none
    bool moved = false;   // the grabbed object has left the cell of the press
};
