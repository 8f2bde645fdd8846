#pragma once

#include <cstdint>

namespace tsubahaki::keys {

// Modifier bits of a console key event, with the values the Windows console uses.
inline constexpr std::uint32_t RIGHT_ALT_PRESSED = 0x0001;
inline constexpr std::uint32_t LEFT_ALT_PRESSED = 0x0002;
inline constexpr std::uint32_t RIGHT_CTRL_PRESSED = 0x0004;
inline constexpr std::uint32_t LEFT_CTRL_PRESSED = 0x0008;
inline constexpr std::uint32_t SHIFT_PRESSED = 0x0010;

// Windows virtual-key codes the game's key table knows. Letters and digits are their ASCII upper case.
namespace vk {
inline constexpr std::uint16_t BACK = 0x08;
inline constexpr std::uint16_t TAB = 0x09;
inline constexpr std::uint16_t CLEAR = 0x0C;
inline constexpr std::uint16_t RETURN = 0x0D;
inline constexpr std::uint16_t SHIFT = 0x10;
inline constexpr std::uint16_t CONTROL = 0x11;
inline constexpr std::uint16_t MENU = 0x12;  // Alt
inline constexpr std::uint16_t ESCAPE = 0x1B;
inline constexpr std::uint16_t SPACE = 0x20;
inline constexpr std::uint16_t PRIOR = 0x21;  // Page Up
inline constexpr std::uint16_t NEXT = 0x22;   // Page Down
inline constexpr std::uint16_t END = 0x23;
inline constexpr std::uint16_t HOME = 0x24;
inline constexpr std::uint16_t LEFT = 0x25;
inline constexpr std::uint16_t UP = 0x26;
inline constexpr std::uint16_t RIGHT = 0x27;
inline constexpr std::uint16_t DOWN = 0x28;
inline constexpr std::uint16_t INSERT = 0x2D;
inline constexpr std::uint16_t DELETE_KEY = 0x2E;
inline constexpr std::uint16_t KEY_0 = 0x30;
inline constexpr std::uint16_t KEY_A = 0x41;
inline constexpr std::uint16_t KEY_Z = 0x5A;
inline constexpr std::uint16_t NUMPAD0 = 0x60;
inline constexpr std::uint16_t MULTIPLY = 0x6A;
inline constexpr std::uint16_t ADD = 0x6B;
inline constexpr std::uint16_t SUBTRACT = 0x6D;
inline constexpr std::uint16_t DECIMAL = 0x6E;
inline constexpr std::uint16_t DIVIDE = 0x6F;
inline constexpr std::uint16_t F1 = 0x70;  // F1..F12 are 0x70..0x7B
inline constexpr std::uint16_t F12 = 0x7B;
inline constexpr std::uint16_t OEM_1 = 0xBA;       // ; :
inline constexpr std::uint16_t OEM_PLUS = 0xBB;    // = +
inline constexpr std::uint16_t OEM_COMMA = 0xBC;   // , <
inline constexpr std::uint16_t OEM_MINUS = 0xBD;   // - _
inline constexpr std::uint16_t OEM_PERIOD = 0xBE;  // . >
inline constexpr std::uint16_t OEM_2 = 0xBF;       // / ?
inline constexpr std::uint16_t OEM_3 = 0xC0;       // ` ~
inline constexpr std::uint16_t OEM_4 = 0xDB;       // [ {
inline constexpr std::uint16_t OEM_5 = 0xDC;       // \ |
inline constexpr std::uint16_t OEM_6 = 0xDD;       // ] }
inline constexpr std::uint16_t OEM_7 = 0xDE;       // ' "
inline constexpr std::uint16_t NONE = 0x00;        // a character with no key of its own (non-ASCII text)

constexpr std::uint16_t letter(char upper) { return static_cast<std::uint16_t>(upper); }
constexpr std::uint16_t function(int n) { return static_cast<std::uint16_t>(F1 + n - 1); }
}  // namespace vk

// One console key event, as the Windows console delivers it: which key, the character the console
// made of it in code page 932 (0 when there is none), the modifiers held, and down or up.
struct KeyEvent {
    std::uint16_t virtualKey = 0;
    std::uint8_t character = 0;
    std::uint32_t controlState = 0;
    bool keyDown = true;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace tsubahaki::keys
