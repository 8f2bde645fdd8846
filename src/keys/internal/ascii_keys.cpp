#include "keys/internal/ascii_keys.h"

#include <array>

namespace tsubahaki::keys {
namespace {

struct Punctuation {
    char character;
    std::uint16_t virtualKey;
    bool shifted;
};

// Punctuation by the US layout: the key each character is on and whether Shift produces it.
constexpr std::array<Punctuation, 32> PUNCTUATION{{
    {'`', vk::OEM_3, false},      {'~', vk::OEM_3, true},       {'-', vk::OEM_MINUS, false},
    {'_', vk::OEM_MINUS, true},   {'=', vk::OEM_PLUS, false},   {'+', vk::OEM_PLUS, true},
    {'[', vk::OEM_4, false},      {'{', vk::OEM_4, true},       {']', vk::OEM_6, false},
    {'}', vk::OEM_6, true},       {'\\', vk::OEM_5, false},     {'|', vk::OEM_5, true},
    {';', vk::OEM_1, false},      {':', vk::OEM_1, true},       {'\'', vk::OEM_7, false},
    {'"', vk::OEM_7, true},       {',', vk::OEM_COMMA, false},  {'<', vk::OEM_COMMA, true},
    {'.', vk::OEM_PERIOD, false}, {'>', vk::OEM_PERIOD, true},  {'/', vk::OEM_2, false},
    {'?', vk::OEM_2, true},       {'!', '1', true},             {'@', '2', true},
    {'#', '3', true},             {'$', '4', true},             {'%', '5', true},
    {'^', '6', true},             {'&', '7', true},             {'*', '8', true},
    {'(', '9', true},             {')', '0', true},
}};

constexpr std::uint32_t CTRL_SHIFT = LEFT_CTRL_PRESSED | SHIFT_PRESSED;

KeyEvent event(std::uint16_t virtualKey, std::uint8_t character, std::uint32_t controlState = 0) {
    return KeyEvent{virtualKey, character, controlState, true};
}

bool isLower(std::uint32_t c) { return c >= 'a' && c <= 'z'; }
bool isUpper(std::uint32_t c) { return c >= 'A' && c <= 'Z'; }

KeyEvent printableKey(std::uint8_t byte) {
    if (isLower(byte)) return event(vk::letter(static_cast<char>(byte - 'a' + 'A')), byte);
    if (isUpper(byte)) return event(vk::letter(static_cast<char>(byte)), byte, SHIFT_PRESSED);
    if (byte >= '0' && byte <= '9') return event(byte, byte);
    if (byte == ' ') return event(vk::SPACE, byte);
    for (const Punctuation& p : PUNCTUATION) {
        if (static_cast<std::uint8_t>(p.character) == byte) {
            return event(p.virtualKey, byte, p.shifted ? SHIFT_PRESSED : 0);
        }
    }
    return event(vk::NONE, byte);
}

// Control bytes are what Ctrl makes of a key; a few of them are keys of their own.
KeyEvent controlKey(std::uint8_t byte) {
    switch (byte) {
        case 0x00: return event('2', byte, CTRL_SHIFT);
        case 0x08: return event(vk::BACK, 0x08);
        case 0x09: return event(vk::TAB, 0x09);
        case 0x0A: return event(vk::RETURN, 0x0A, LEFT_CTRL_PRESSED);
        case 0x0D: return event(vk::RETURN, 0x0D);
        case 0x1B: return event(vk::ESCAPE, 0x1B);
        case 0x1C: return event(vk::OEM_5, byte, LEFT_CTRL_PRESSED);
        case 0x1D: return event(vk::OEM_6, byte, LEFT_CTRL_PRESSED);
        case 0x1E: return event('6', byte, CTRL_SHIFT);
        case 0x1F: return event(vk::OEM_MINUS, byte, CTRL_SHIFT);
        default: return event(vk::letter(static_cast<char>('A' + byte - 1)), byte, LEFT_CTRL_PRESSED);
    }
}

}  // namespace

KeyEvent asciiKey(std::uint8_t byte) {
    if (byte == 0x7F) return event(vk::BACK, 0x08);
    if (byte < 0x20) return controlKey(byte);
    return printableKey(byte);
}

std::optional<KeyEvent> codepointKey(std::uint32_t codepoint, std::uint32_t controlState) {
    if (codepoint >= 0x80) return std::nullopt;
    KeyEvent key = asciiKey(static_cast<std::uint8_t>(codepoint));
    key.controlState |= controlState;
    // A letter gets the character the console gives for the modifiers: Shift upper-cases it,
    // Ctrl turns it into its control byte, as the plain-byte form of the same key has it.
    if (isLower(codepoint) || isUpper(codepoint)) {
        if ((key.controlState & SHIFT_PRESSED) != 0 && isLower(codepoint)) {
            key.character = static_cast<std::uint8_t>(codepoint - 'a' + 'A');
        }
        if ((key.controlState & LEFT_CTRL_PRESSED) != 0) key.character &= 0x1F;
    }
    return key;
}

}  // namespace tsubahaki::keys
