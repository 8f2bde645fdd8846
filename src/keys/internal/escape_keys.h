#pragma once

#include <optional>
#include <string_view>

#include "keys/key_event.h"

namespace tsubahaki::keys {

// Keys of complete escape sequences. Each returns empty for a sequence that is no key press
// (mouse and focus reports, paste markers, replies, anything unknown).

// "ESC [ body final": xterm cursor and function keys, the "n ~" family with rxvt's $ ^ @
// suffixes, rxvt's shifted arrows, CSI u and xterm's modifyOtherKeys "27;m;cp ~".
std::optional<KeyEvent> csiKey(std::string_view body, char final);

// "ESC O params final": application cursor keys, F1-F4, rxvt's Ctrl+arrows, the keypad.
std::optional<KeyEvent> ss3Key(std::string_view params, char final);

// "ESC [ [ final": the linux console's F1-F5.
std::optional<KeyEvent> linuxConsoleKey(char final);

// Whether "ESC [ body final" has the form of a cursor position report, "row ; column R".
// Row 1 is also how xterm sends F3 with modifiers, so only the caller knows which it is.
bool isCursorPositionReport(std::string_view body, char final);

}  // namespace tsubahaki::keys
