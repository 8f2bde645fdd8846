#pragma once

#include <string>
#include <vector>

#include "keys/key_event.h"

namespace tsubahaki::web {

// A key press as a web page's keyboard event tells it.
struct PageKey {
    int keyCode = 0;   // the event's keyCode: the Windows virtual-key code in the browsers
    std::string key;   // the event's key: the character typed (UTF-8), or the key's name
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool numpad = false;  // the key lies on the numeric keypad
};

// The console key events of a key press, the same ones the terminal's decoder makes of the bytes
// a terminal sends for it: a character by the US layout with its modifiers, a key without one
// (cursor, editing and function keys) by its virtual-key code. A character beyond ASCII gives one
// event per code-page-932 byte, with no key of its own. Modifier keys alone, keys the key table
// does not know and keys an input method is composing give none.
std::vector<keys::KeyEvent> keyEventsFor(const PageKey& key);

}  // namespace tsubahaki::web
