#include "keys/key_code_table.h"

#include <gtest/gtest.h>

#include <set>

namespace tsubahaki::keys {
namespace {

constexpr int N = NO_CODE;
constexpr int T(int second) { return twoStep(second); }

TEST(KeyCodeTableTest, RowsAreUniqueSortedAndHoldOnlyValidCodes) {
    std::set<std::uint16_t> seen;
    std::uint16_t previous = 0;
    for (const KeyCodeRow& row : keyCodeTable()) {
        EXPECT_TRUE(seen.insert(row.virtualKey).second) << "duplicate row " << row.virtualKey;
        EXPECT_GE(row.virtualKey, previous);
        previous = row.virtualKey;
        for (const int code : row.codes) {
            EXPECT_TRUE(code == N || (code >= 0 && code <= TWO_STEP + 255)) << row.virtualKey << ": " << code;
        }
    }
}

TEST(KeyCodeTableTest, ModifierAndLockKeysHaveNoRow) {
    for (const std::uint16_t key : {vk::SHIFT, vk::CONTROL, vk::MENU, std::uint16_t{0x14}, std::uint16_t{0x90}}) {
        EXPECT_EQ(findKeyCodeRow(key), nullptr) << key;
    }
}

struct RowCase {
    std::uint16_t key;
    std::array<int, 4> codes;
};

TEST(KeyCodeTableTest, RowsFollowThePcBiosConvention) {
    const RowCase cases[] = {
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
        {vk::function(1), {T(59), T(84), T(94), T(104)}},
        {vk::function(4), {T(62), T(87), T(97), T(107)}},
        {vk::function(7), {T(65), T(90), T(100), T(110)}},
        {vk::function(10), {T(68), T(93), T(103), T(113)}},
        {vk::function(11), {T(133), T(135), T(137), T(139)}},
        {vk::function(12), {T(134), T(136), T(138), T(140)}},
        {vk::letter('A'), {'a', 65, 1, T(30)}},
        {vk::letter('W'), {'w', 87, 23, T(17)}},
        {vk::letter('Z'), {'z', 90, 26, T(44)}},
        {vk::BACK, {8, 8, 127, T(14)}},
        {vk::TAB, {9, T(15), T(148), T(165)}},
        {vk::RETURN, {13, 13, 10, T(166)}},
        {vk::ESCAPE, {27, 27, 27, T(1)}},
        {vk::KEY_0 + 1, {'1', '!', N, T(120)}},
        {vk::KEY_0 + 2, {'2', '@', T(3), T(121)}},
        {vk::KEY_0 + 6, {'6', '^', 30, T(125)}},
        {vk::KEY_0, {'0', ')', N, T(129)}},
        {vk::OEM_MINUS, {'-', '_', 31, T(130)}},
        {vk::OEM_4, {'[', '{', 27, T(26)}},
        {vk::NUMPAD0 + 7, {'7', T(71), T(119), N}},
        {vk::NUMPAD0 + 4, {'4', T(75), T(115), N}},
        {vk::NUMPAD0 + 6, {'6', T(77), T(116), N}},
        {vk::MULTIPLY, {'*', '*', T(150), T(55)}},
    };
    for (const RowCase& c : cases) {
        const KeyCodeRow* row = findKeyCodeRow(c.key);
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->codes, c.codes) << "virtual key " << c.key;
    }
}

TEST(KeyCodeTableTest, LookupTakesAltOverCtrlOverShiftAndLettersTheirCharacter) {
    const KeyCodeRow& w = *findKeyCodeRow(vk::letter('W'));
    EXPECT_EQ(lookupKeyCode(KeyEvent{w.virtualKey, 'w', 0, true}, w), 'w');
    EXPECT_EQ(lookupKeyCode(KeyEvent{w.virtualKey, 'W', 0, true}, w), 'W') << "Caps Lock: the character decides";
    EXPECT_EQ(lookupKeyCode(KeyEvent{w.virtualKey, 'W', SHIFT_PRESSED, true}, w), 87);
    EXPECT_EQ(lookupKeyCode(KeyEvent{w.virtualKey, 0x17, SHIFT_PRESSED | RIGHT_CTRL_PRESSED, true}, w), 23);
    EXPECT_EQ(lookupKeyCode(KeyEvent{w.virtualKey, 'w', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, true}, w), T(17));
}

}  // namespace
}  // namespace tsubahaki::keys
