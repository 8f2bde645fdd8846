#include "keys/internal/escape_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "keys/internal/ascii_keys.h"

namespace tsubahaki::keys {
namespace {

constexpr std::uint32_t CTRL_SHIFT = LEFT_CTRL_PRESSED | SHIFT_PRESSED;
constexpr int ABSENT = -1;
constexpr int LARGEST_PARAMETER = 0x110000;  // past every codepoint; keeps the arithmetic bounded

struct FinalKey {
    char final;
    std::uint16_t virtualKey;
    std::uint8_t character;
    std::uint32_t controlState;
};

constexpr FinalKey CSI_FINALS[] = {
    {'A', vk::UP, 0, 0},          {'B', vk::DOWN, 0, 0},       {'C', vk::RIGHT, 0, 0},
    {'D', vk::LEFT, 0, 0},        {'H', vk::HOME, 0, 0},       {'F', vk::END, 0, 0},
    {'E', vk::CLEAR, 0, 0},       {'G', vk::CLEAR, 0, 0},      {'P', vk::function(1), 0, 0},
    {'Q', vk::function(2), 0, 0}, {'R', vk::function(3), 0, 0}, {'S', vk::function(4), 0, 0},
    {'Z', vk::TAB, 0x09, SHIFT_PRESSED},
    // rxvt's Shift+arrows
    {'a', vk::UP, 0, SHIFT_PRESSED}, {'b', vk::DOWN, 0, SHIFT_PRESSED},
    {'c', vk::RIGHT, 0, SHIFT_PRESSED}, {'d', vk::LEFT, 0, SHIFT_PRESSED},
};

constexpr FinalKey SS3_FINALS[] = {
    {'A', vk::UP, 0, 0},          {'B', vk::DOWN, 0, 0},        {'C', vk::RIGHT, 0, 0},
    {'D', vk::LEFT, 0, 0},        {'H', vk::HOME, 0, 0},        {'F', vk::END, 0, 0},
    {'E', vk::CLEAR, 0, 0},       {'P', vk::function(1), 0, 0}, {'Q', vk::function(2), 0, 0},
    {'R', vk::function(3), 0, 0}, {'S', vk::function(4), 0, 0},
    // rxvt's Ctrl+arrows
    {'a', vk::UP, 0, LEFT_CTRL_PRESSED}, {'b', vk::DOWN, 0, LEFT_CTRL_PRESSED},
    {'c', vk::RIGHT, 0, LEFT_CTRL_PRESSED}, {'d', vk::LEFT, 0, LEFT_CTRL_PRESSED},
    // the keypad in application mode
    {'p', vk::NUMPAD0 + 0, '0', 0}, {'q', vk::NUMPAD0 + 1, '1', 0}, {'r', vk::NUMPAD0 + 2, '2', 0},
    {'s', vk::NUMPAD0 + 3, '3', 0}, {'t', vk::NUMPAD0 + 4, '4', 0}, {'u', vk::NUMPAD0 + 5, '5', 0},
    {'v', vk::NUMPAD0 + 6, '6', 0}, {'w', vk::NUMPAD0 + 7, '7', 0}, {'x', vk::NUMPAD0 + 8, '8', 0},
    {'y', vk::NUMPAD0 + 9, '9', 0}, {'M', vk::RETURN, 0x0D, 0},     {'j', vk::MULTIPLY, '*', 0},
    {'k', vk::ADD, '+', 0},         {'m', vk::SUBTRACT, '-', 0},    {'n', vk::DECIMAL, '.', 0},
    {'o', vk::DIVIDE, '/', 0},      {'X', vk::OEM_PLUS, '=', 0},
};

struct TildeKey {
    int code;
    std::uint16_t virtualKey;
    std::uint32_t controlState;
};

// "ESC [ code ~": VT220 editing keys and function keys, with rxvt's Shift+F3..F10.
constexpr TildeKey TILDE_CODES[] = {
    {1, vk::HOME, 0},   {2, vk::INSERT, 0},  {3, vk::DELETE_KEY, 0}, {4, vk::END, 0},
    {5, vk::PRIOR, 0},  {6, vk::NEXT, 0},    {7, vk::HOME, 0},       {8, vk::END, 0},
    {11, vk::function(1), 0},  {12, vk::function(2), 0},  {13, vk::function(3), 0},
    {14, vk::function(4), 0},  {15, vk::function(5), 0},  {17, vk::function(6), 0},
    {18, vk::function(7), 0},  {19, vk::function(8), 0},  {20, vk::function(9), 0},
    {21, vk::function(10), 0}, {23, vk::function(11), 0}, {24, vk::function(12), 0},
    {25, vk::function(3), SHIFT_PRESSED},  {26, vk::function(4), SHIFT_PRESSED},
    {28, vk::function(5), SHIFT_PRESSED},  {29, vk::function(6), SHIFT_PRESSED},
    {31, vk::function(7), SHIFT_PRESSED},  {32, vk::function(8), SHIFT_PRESSED},
    {33, vk::function(9), SHIFT_PRESSED},  {34, vk::function(10), SHIFT_PRESSED},
};

// Numeric parameters separated by ';'; an empty one is ABSENT.
struct Parameters {
    std::array<int, 3> values{ABSENT, ABSENT, ABSENT};
    std::size_t count = 0;
};

std::optional<Parameters> parseParameters(std::string_view text) {
    Parameters parameters;
    if (text.empty()) return parameters;
    parameters.count = 1;
    for (char c : text) {
        if (c == ';') {
            if (parameters.count == parameters.values.size()) return std::nullopt;
            ++parameters.count;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;  // private markers, sub-parameters: no key
        int& value = parameters.values[parameters.count - 1];
        value = std::min(std::max(value, 0) * 10 + (c - '0'), LARGEST_PARAMETER);
    }
    return parameters;
}

// xterm's modifier parameter: one more than a bit set of Shift 1, Alt 2, Ctrl 4, Meta 8.
std::uint32_t xtermModifiers(int parameter) {
    if (parameter < 2) return 0;
    const int bits = parameter - 1;
    std::uint32_t state = 0;
    if ((bits & 1) != 0) state |= SHIFT_PRESSED;
    if ((bits & (2 | 8)) != 0) state |= LEFT_ALT_PRESSED;  // Meta is Alt on a PC keyboard
    if ((bits & 4) != 0) state |= LEFT_CTRL_PRESSED;
    return state;
}

std::optional<KeyEvent> finalKey(std::span<const FinalKey> table, char final, std::uint32_t modifiers) {
    const auto found =
        std::find_if(table.begin(), table.end(), [final](const FinalKey& key) { return key.final == final; });
    if (found == table.end()) return std::nullopt;
    return KeyEvent{found->virtualKey, found->character, found->controlState | modifiers, true};
}

std::optional<KeyEvent> tildeKey(int code, std::uint32_t modifiers) {
    const auto matches = [code](const TildeKey& key) { return key.code == code; };
    const auto* found = std::find_if(std::begin(TILDE_CODES), std::end(TILDE_CODES), matches);
    if (found == std::end(TILDE_CODES)) return std::nullopt;
    return KeyEvent{found->virtualKey, 0, found->controlState | modifiers, true};
}

std::optional<KeyEvent> codepointParameterKey(int codepoint, int modifier) {
    if (codepoint < 0) return std::nullopt;
    return codepointKey(static_cast<std::uint32_t>(codepoint), xtermModifiers(modifier));
}

// "n ; m ~", and modifyOtherKeys' "27 ; m ; codepoint ~".
std::optional<KeyEvent> csiTildeKey(const Parameters& p) {
    if (p.count == 3 && p.values[0] == 27) return codepointParameterKey(p.values[2], p.values[1]);
    if (p.count > 2) return std::nullopt;
    return tildeKey(p.values[0], xtermModifiers(p.values[1]));
}

// rxvt puts the modifiers in the final byte: "n $" Shift, "n ^" Ctrl, "n @" Ctrl+Shift.
std::optional<KeyEvent> rxvtSuffixKey(const Parameters& p, std::uint32_t modifiers) {
    if (p.count != 1) return std::nullopt;
    return tildeKey(p.values[0], modifiers);
}

// Cursor and F1-F4 keys carry their modifiers as "1 ; m".
std::optional<KeyEvent> csiFinalKey(const Parameters& p, char final) {
    if (p.count > 2 || p.values[0] > 1) return std::nullopt;
    return finalKey(CSI_FINALS, final, xtermModifiers(p.values[1]));
}

}  // namespace

std::optional<KeyEvent> csiKey(std::string_view body, char final) {
    const std::optional<Parameters> parameters = parseParameters(body);
    if (!parameters) return std::nullopt;
    switch (final) {
        case '~': return csiTildeKey(*parameters);
        case '$': return rxvtSuffixKey(*parameters, SHIFT_PRESSED);
        case '^': return rxvtSuffixKey(*parameters, LEFT_CTRL_PRESSED);
        case '@': return rxvtSuffixKey(*parameters, CTRL_SHIFT);
        case 'u':
            if (parameters->count > 2) return std::nullopt;
            return codepointParameterKey(parameters->values[0], parameters->values[1]);
        default: return csiFinalKey(*parameters, final);
    }
}

std::optional<KeyEvent> ss3Key(std::string_view params, char final) {
    const std::optional<Parameters> p = parseParameters(params);
    if (!p || p->count > 2) return std::nullopt;
    // Some terminals send the modifier alone ("ESC O 5 P"), others as "1 ; m".
    if (p->count == 2 && p->values[0] > 1) return std::nullopt;
    const std::uint32_t modifiers = xtermModifiers(p->count == 2 ? p->values[1] : p->values[0]);
    return finalKey(SS3_FINALS, final, modifiers);
}

std::optional<KeyEvent> linuxConsoleKey(char final) {
    if (final < 'A' || final > 'E') return std::nullopt;
    return KeyEvent{vk::function(final - 'A' + 1), 0, 0, true};
}

bool isCursorPositionReport(std::string_view body, char final) {
    if (final != 'R') return false;
    const std::optional<Parameters> p = parseParameters(body);
    return p && p->count == 2 && p->values[0] >= 1 && p->values[1] >= 1;
}

}  // namespace tsubahaki::keys
