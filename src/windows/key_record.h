#pragma once

// Before windows.h, whose macros of the same names would stand in for its key modifiers.
#include "keys/key_event.h"

#include <windows.h>

#include <optional>


namespace tsubahaki::windows {

// The key event an input record carries, as the console made it: the virtual-key code, the
// character in the console's input code page (0 when there is none), the modifier states and
// down or up. Nothing for the other kinds (mouse, window size, focus, menu), which carry nothing
// the game uses.
std::optional<keys::KeyEvent> keyEventOf(const INPUT_RECORD& record);

}  // namespace tsubahaki::windows
