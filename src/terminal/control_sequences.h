#pragma once

#include <string>
#include <string_view>

namespace tsubahaki::terminal {

// The control sequences the game sends to the terminal, each named once with what it is for
// (xterm's control sequences; the synchronized update is the terminals' common extension).
// Sequences the key decoder reads belong to its own grammar, not here.

inline constexpr std::string_view CSI = "\x1b[";

// The terminal holds what follows off the screen until the end of the update, so a frame shows
// whole or not at all.
inline constexpr std::string_view BEGIN_SYNCHRONIZED_UPDATE = "\x1b[?2026h";
inline constexpr std::string_view END_SYNCHRONIZED_UPDATE = "\x1b[?2026l";

// The cursor hidden while a picture is live, shown while the player types and at exit.
inline constexpr std::string_view HIDE_CURSOR = "\x1b[?25l";
inline constexpr std::string_view SHOW_CURSOR = "\x1b[?25h";

// SGR 0: the terminal's own colours and no attributes.
inline constexpr std::string_view RESET_ATTRIBUTES = "\x1b[0m";

// Erasing: from the cursor to the end of the screen, and to the end of its line.
inline constexpr std::string_view ERASE_BELOW = "\x1b[J";
inline constexpr std::string_view ERASE_LINE_RIGHT = "\x1b[K";
// Back to the line's first column with everything right of it erased.
inline constexpr std::string_view CLEAR_LINE = "\r\x1b[K";
// The cursor to the screen's top-left, then everything erased.
inline constexpr std::string_view CLEAR_SCREEN = "\x1b[H\x1b[J";

// DECSC and DECRC: the cursor's place kept and taken back (an image protocol may leave the cursor
// anywhere after the image).
inline constexpr std::string_view SAVE_CURSOR = "\x1b" "7";
inline constexpr std::string_view RESTORE_CURSOR = "\x1b" "8";

// Cursor movement by n cells or lines (n > 0).
inline std::string cursorUp(int n) { return std::string(CSI) + std::to_string(n) + 'A'; }
inline std::string cursorDown(int n) { return std::string(CSI) + std::to_string(n) + 'B'; }
inline std::string cursorForward(int n) { return std::string(CSI) + std::to_string(n) + 'C'; }

}  // namespace tsubahaki::terminal
