#include "keys/key_code_table.h"

#include <algorithm>
#include <vector>

namespace tsubahaki::keys {
namespace {

constexpr int N = NO_CODE;
constexpr int T(int second) { return twoStep(second); }

// Alt+letter gives 0 and the letter key's scan code.
constexpr std::array<int, 26> LETTER_SCAN_CODES = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A..M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N..Z
};

// Digit row 1..9, 0: shifted characters, Ctrl codes (only 2 and 6 have one), Alt codes 120..129.
constexpr char DIGIT_SHIFTED[] = ")!@#$%^&*(";

constexpr KeyCodeRow FIXED_ROWS[] = {
    // Editing and cursor keys.
    {vk::UP, {T(72), T(72), T(141), T(152)}},
    {vk::DOWN, {T(80), T(80), T(145), T(160)}},
    {vk::LEFT, {T(75), T(75), T(115), T(155)}},
    {vk::RIGHT, {T(77), T(77), T(116), T(157)}},
    {vk::HOME, {T(71), T(71), T(119), T(151)}},
    {vk::END, {T(79), T(79), T(117), T(159)}},
    {vk::PRIOR, {T(73), T(73), T(132), T(153)}},
    {vk::NEXT, {T(81), T(81), T(118), T(161)}},
    {vk::INSERT, {T(82), T(82), T(146), T(162)}},
    {vk::DELETE_KEY, {T(83), T(83), T(147), T(163)}},
    {vk::CLEAR, {T(76), T(76), T(143), N}},
    {vk::BACK, {8, 8, 127, T(14)}},
    {vk::TAB, {9, T(15), T(148), T(165)}},
    {vk::RETURN, {13, 13, 10, T(166)}},
    {vk::ESCAPE, {27, 27, 27, T(1)}},
    {vk::SPACE, {32, 32, 32, 32}},
    // Punctuation of the US layout.
    {vk::OEM_MINUS, {'-', '_', 31, T(130)}},
    {vk::OEM_PLUS, {'=', '+', N, T(131)}},
    {vk::OEM_4, {'[', '{', 27, T(26)}},
    {vk::OEM_6, {']', '}', 29, T(27)}},
    {vk::OEM_1, {';', ':', N, T(39)}},
    {vk::OEM_7, {'\'', '"', N, T(40)}},
    {vk::OEM_3, {'`', '~', N, T(41)}},
    {vk::OEM_5, {'\\', '|', 28, T(43)}},
    {vk::OEM_COMMA, {',', '<', N, T(51)}},
    {vk::OEM_PERIOD, {'.', '>', N, T(52)}},
    {vk::OEM_2, {'/', '?', N, T(53)}},
    // Keypad digits give their digit, or with Shift or Ctrl the cursor key printed on them.
    {vk::NUMPAD0 + 0, {'0', T(82), T(146), N}},
    {vk::NUMPAD0 + 1, {'1', T(79), T(117), N}},
    {vk::NUMPAD0 + 2, {'2', T(80), T(145), N}},
    {vk::NUMPAD0 + 3, {'3', T(81), T(118), N}},
    {vk::NUMPAD0 + 4, {'4', T(75), T(115), N}},
    {vk::NUMPAD0 + 5, {'5', T(76), T(143), N}},
    {vk::NUMPAD0 + 6, {'6', T(77), T(116), N}},
    {vk::NUMPAD0 + 7, {'7', T(71), T(119), N}},
    {vk::NUMPAD0 + 8, {'8', T(72), T(141), N}},
    {vk::NUMPAD0 + 9, {'9', T(73), T(132), N}},
    {vk::DECIMAL, {'.', T(83), T(147), N}},
    {vk::MULTIPLY, {'*', '*', T(150), T(55)}},
    {vk::ADD, {'+', '+', T(144), T(78)}},
    {vk::SUBTRACT, {'-', '-', T(142), T(74)}},
    {vk::DIVIDE, {'/', '/', T(149), T(164)}},
    // Function keys F11 and F12 break the F1..F10 pattern.
    {vk::function(11), {T(133), T(135), T(137), T(139)}},
    {vk::function(12), {T(134), T(136), T(138), T(140)}},
};

std::vector<KeyCodeRow> buildTable() {
    std::vector<KeyCodeRow> rows(std::begin(FIXED_ROWS), std::end(FIXED_ROWS));
    for (int f = 1; f <= 10; ++f) {
        rows.push_back({vk::function(f), {T(58 + f), T(83 + f), T(93 + f), T(103 + f)}});
    }
    for (int i = 0; i < 26; ++i) {
        const auto key = static_cast<std::uint16_t>(vk::KEY_A + i);
        rows.push_back({key, {'a' + i, 'A' + i, 1 + i, T(LETTER_SCAN_CODES[static_cast<std::size_t>(i)])}});
    }
    for (int d = 0; d <= 9; ++d) {
        const int ctrl = d == 2 ? T(3) : d == 6 ? 30 : N;
        const int alt = T(d == 0 ? 129 : 119 + d);
        rows.push_back({static_cast<std::uint16_t>(vk::KEY_0 + d), {'0' + d, DIGIT_SHIFTED[d], ctrl, alt}});
    }
    std::sort(rows.begin(), rows.end(),
              [](const KeyCodeRow& a, const KeyCodeRow& b) { return a.virtualKey < b.virtualKey; });
    return rows;
}

}  // namespace

std::span<const KeyCodeRow> keyCodeTable() {
    static const std::vector<KeyCodeRow> table = buildTable();
    return table;
}

const KeyCodeRow* findKeyCodeRow(std::uint16_t virtualKey) {
    const auto table = keyCodeTable();
    const auto it = std::lower_bound(table.begin(), table.end(), virtualKey,
                                     [](const KeyCodeRow& row, std::uint16_t key) { return row.virtualKey < key; });
    return it != table.end() && it->virtualKey == virtualKey ? &*it : nullptr;
}

int lookupKeyCode(const KeyEvent& event, const KeyCodeRow& row) {
    const auto column = [&row](ModifierColumn c) { return row.codes[static_cast<std::size_t>(c)]; };
    if (event.controlState & (RIGHT_ALT_PRESSED | LEFT_ALT_PRESSED)) return column(ModifierColumn::Alt);
    if (event.controlState & (RIGHT_CTRL_PRESSED | LEFT_CTRL_PRESSED)) return column(ModifierColumn::Ctrl);
    if (event.controlState & SHIFT_PRESSED) return column(ModifierColumn::Shift);
    if (row.virtualKey >= vk::KEY_A && row.virtualKey <= vk::KEY_Z) return event.character;
    return column(ModifierColumn::None);
}

}  // namespace tsubahaki::keys
