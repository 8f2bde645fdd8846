#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tsubahaki::terminal {

// The control sequences the game sends to the terminal, each named once with what it is for
// (xterm's control sequences; the synchronized update is the terminals' common extension).
// Sequences the key decoder reads belong to its own grammar, not here.

inline constexpr char ESC = '\x1b';
inline constexpr std::string_view CSI = "\x1b[";
// ST ends a string control (an image command, a device control string).
inline constexpr std::string_view STRING_TERMINATOR = "\x1b\\";
// CAN: abandons an escape sequence cut off in the middle.
inline constexpr std::string_view CANCEL = "\x18";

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

// The cursor commands, each moving by a count n > 0.
enum class CursorCommand : char {
    Up = 'A',
    Down = 'B',
    Forward = 'C',
    Back = 'D',
    NextLine = 'E',  // down n lines, to the first column
    Column = 'G',    // to column n, counted from 1
};

// A cursor command with its count written out.
inline std::string cursorCommand(CursorCommand command, int n) {
    return std::string(CSI) + std::to_string(n) + static_cast<char>(command);
}
inline std::string cursorUp(int n) { return cursorCommand(CursorCommand::Up, n); }
inline std::string cursorDown(int n) { return cursorCommand(CursorCommand::Down, n); }
inline std::string cursorForward(int n) { return cursorCommand(CursorCommand::Forward, n); }

// The same in its shortest form, the count left out where it is 1 (the default): cell frames,
// sent at every tick, save every byte they can.
inline std::string shortest(CursorCommand command, int n) {
    return n == 1 ? std::string(CSI) + static_cast<char>(command) : cursorCommand(command, n);
}

// Two cells blanked and the cursor back on the first: a character some terminals draw one cell
// wide and others two leaves no stale half behind either way.
inline constexpr std::string_view BLANK_TWO_CELLS_AND_BACK = "  \x1b[2D";

// Starts a Select Graphic Rendition: parameters separated by ';' and 'm' follow.
inline constexpr std::string_view SELECT_GRAPHICS = CSI;

// What the game asks the terminal at start-up: the primary device attributes, the pixels of a
// cell, the largest sixel image it shows (XTSMGRAPHICS), the cursor's position, the terminal's
// name and version (XTVERSION, answered "DCS > | name(version) ST"), and whether it has the
// synchronized update (DECRQM for that private mode, answered "CSI ? 2026 ; state $ y").
inline constexpr std::string_view DEVICE_ATTRIBUTES_QUESTION = "\x1b[c";
inline constexpr std::string_view CELL_SIZE_QUESTION = "\x1b[16t";
inline constexpr std::string_view SIXEL_GEOMETRY_QUESTION = "\x1b[?2;1S";
inline constexpr std::string_view CURSOR_POSITION_QUESTION = "\x1b[6n";
inline constexpr std::string_view TERMINAL_VERSION_QUESTION = "\x1b[>0q";
inline constexpr int SYNCHRONIZED_UPDATE_MODE = 2026;
inline constexpr std::string_view SYNCHRONIZED_UPDATE_QUESTION = "\x1b[?2026$p";

// The kitty graphics protocol: an APC string that starts with G, closed by ST.
inline constexpr std::string_view KITTY_GRAPHICS_START = "\x1b_G";

// Sixels: DECSDM reset, so the image is drawn at the cursor (not the screen's top-left), and the
// DCS that starts an image whose pixels no sixel sets keep what the screen shows (P2 = 1).
inline constexpr std::string_view SIXEL_AT_CURSOR = "\x1b[?80l";
inline constexpr std::string_view SIXEL_IMAGE_START = "\x1bP0;1;0q";

// Sequences joined at compile time into one constant array: usable where nothing may be built
// at run time (a signal handler).
template <const std::string_view&... PARTS>
struct JoinedSequence {
    static constexpr std::size_t SIZE = (PARTS.size() + ...);
    static constexpr std::array<char, SIZE> BYTES = [] {
        std::array<char, SIZE> out{};
        std::size_t at = 0;
        for (const std::string_view part : {PARTS...}) {
            for (const char c : part) out[at++] = c;
        }
        return out;
    }();
    static constexpr std::string_view view() { return {BYTES.data(), SIZE}; }
};

}  // namespace tsubahaki::terminal
