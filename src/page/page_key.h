#pragma once

#include <string>
#include <vector>

#include "keys/key_event.h"

namespace tsubahaki::page {

// A key press as a web page's keyboard event tells it.
struct PageKey {
    int keyCode = 0;   // the event's keyCode: the Windows virtual-key code in the browsers
    std::string key;   // the event's key: the character typed (UTF-8), or the key's name
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool numpad = false;  // the key lies on the numeric keypad
    std::string code = {};  // the event's code: the key's position ("Digit2", "KeyQ"), empty without a key
};

// The console key events of a key press, as the Windows console gives them for that key: a
// character with the modifiers held and the virtual-key code Windows gives the physical key, so
// the shift's key test counts the same presses (a key typing é counts, as its key has a row); a
// key without one (cursor, editing and function keys) by its virtual-key code. A character beyond
// ASCII gives one event per code-page-932 byte. A character that comes without a key (code "", an
// input method's text) has no key of its own, and an ASCII one the key of the US layout, as the
// terminal's decoder makes them. Modifier keys alone, keys the key table does not know and keys an
// input method is composing give none.
std::vector<keys::KeyEvent> keyEventsFor(const PageKey& key);

}  // namespace tsubahaki::page
