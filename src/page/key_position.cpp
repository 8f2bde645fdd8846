#include "page/key_position.h"

#include "keys/key_event.h"

namespace tsubahaki::page {
namespace {

struct Position {
    std::string_view code;
    std::uint16_t virtualKey;
};

// The keys of the main block and the keypad that type characters, by the names the browsers give
// their positions (those of the US layout) and the codes Windows gives those positions.
constexpr Position POSITIONS[] = {
    {"Space", keys::vk::SPACE},
    {"Minus", keys::vk::OEM_MINUS},
    {"Equal", keys::vk::OEM_PLUS},
    {"BracketLeft", keys::vk::OEM_4},
    {"BracketRight", keys::vk::OEM_6},
    {"Backslash", keys::vk::OEM_5},
    {"IntlYen", keys::vk::OEM_5},
    {"Semicolon", keys::vk::OEM_1},
    {"Quote", keys::vk::OEM_7},
    {"Backquote", keys::vk::OEM_3},
    {"Comma", keys::vk::OEM_COMMA},
    {"Period", keys::vk::OEM_PERIOD},
    {"Slash", keys::vk::OEM_2},
    {"IntlBackslash", 0xE2},  // VK_OEM_102, the key beside the left Shift
    {"IntlRo", 0xE2},
    {"NumpadMultiply", keys::vk::MULTIPLY},
    {"NumpadAdd", keys::vk::ADD},
    {"NumpadSubtract", keys::vk::SUBTRACT},
    {"NumpadDecimal", keys::vk::DECIMAL},
    {"NumpadDivide", keys::vk::DIVIDE},
    {"NumpadComma", 0x6C},  // VK_SEPARATOR
};

bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// "Digit0".."Digit9", "Numpad0".."Numpad9" and "KeyA".."KeyZ": a name and one last character.
std::optional<std::uint16_t> numberedPosition(std::string_view code) {
    if (code.size() < 2) return std::nullopt;
    const char last = code.back();
    const std::string_view head = code.substr(0, code.size() - 1);
    const bool digit = last >= '0' && last <= '9';
    if (head == "Digit" && digit) return static_cast<std::uint16_t>(keys::vk::KEY_0 + (last - '0'));
    if (head == "Numpad" && digit) return static_cast<std::uint16_t>(keys::vk::NUMPAD0 + (last - '0'));
    if (head == "Key" && last >= 'A' && last <= 'Z') return static_cast<std::uint16_t>(last);
    return std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> virtualKeyOfPosition(std::string_view code, char32_t character) {
    if (code.empty()) return std::nullopt;
    if (isAsciiLetter(character)) return static_cast<std::uint16_t>(character & ~char32_t{0x20});
    if (std::optional<std::uint16_t> numbered = numberedPosition(code)) return numbered;
    for (const Position& position : POSITIONS) {
        if (position.code == code) return position.virtualKey;
    }
    return std::nullopt;
}

}  // namespace tsubahaki::page
