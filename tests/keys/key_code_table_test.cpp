#include "keys/key_code_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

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

const std::array<int, 4>& codesOf(std::uint16_t key) {
    const KeyCodeRow* row = findKeyCodeRow(key);
    EXPECT_NE(row, nullptr) << "virtual key " << key;
    static const std::array<int, 4> none{N, N, N, N};
    return row ? row->codes : none;
}

int column(const std::array<int, 4>& codes, ModifierColumn c) { return codes[static_cast<std::size_t>(c)]; }

// The virtual key of a character on the main block of a US keyboard.
std::uint16_t keyOf(char c) {
    if (c >= 'A' && c <= 'Z') return vk::letter(c);
    if (c >= '0' && c <= '9') return static_cast<std::uint16_t>(vk::KEY_0 + (c - '0'));
    switch (c) {
        case '-': return vk::OEM_MINUS;
        case '=': return vk::OEM_PLUS;
        case '[': return vk::OEM_4;
        case ']': return vk::OEM_6;
        case ';': return vk::OEM_1;
        case '\'': return vk::OEM_7;
        case '`': return vk::OEM_3;
        case '\\': return vk::OEM_5;
        case ',': return vk::OEM_COMMA;
        case '.': return vk::OEM_PERIOD;
        default: return vk::OEM_2;
    }
}

TEST(KeyCodeTableTest, LettersGiveTheirCharacterShiftedCapitalAndCtrlTheirControlCharacter) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        const auto& codes = codesOf(vk::letter(c));
        EXPECT_EQ(column(codes, ModifierColumn::None), c - 'A' + 'a') << c;
        EXPECT_EQ(column(codes, ModifierColumn::Shift), c) << c;
        EXPECT_EQ(column(codes, ModifierColumn::Ctrl), c - 'A' + 1) << c;
    }
}

// Alt reports the key's scan code, which counts along each row of the keyboard from its left
// end; the digit row's Alt codes are moved past the cursor keys' (to 120 and on), as the BIOS does.
TEST(KeyCodeTableTest, AltGivesTheScanCodeCountedAlongEachRowOfTheKeyboard) {
    const struct {
        std::string_view keys;
        int firstCode;
    } rows[] = {{"1234567890-=", 120}, {"QWERTYUIOP[]", 16}, {"ASDFGHJKL;'`", 30}, {"\\ZXCVBNM,./", 43}};
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.keys.size(); ++i) {
            EXPECT_EQ(column(codesOf(keyOf(row.keys[i])), ModifierColumn::Alt), T(row.firstCode + static_cast<int>(i)))
                << "Alt+" << row.keys[i];
        }
    }
}

// Ctrl yields a control character only for keys whose character has one: @ [ \ ] ^ _ (NUL, which
// a code cannot carry as such, comes in two steps as 0 then 3, as Ctrl+2 does on a PC).
int controlCode(char c) {
    if (std::string_view("@[\\]^_").find(c) == std::string_view::npos) return N;
    return c == '@' ? T(3) : c & 0x1F;
}

TEST(KeyCodeTableTest, CtrlGivesAControlCharacterOnlyWhereTheKeysCharacterHasOne) {
    const std::string_view shifted = "!@#$%^&*()_+{}:\"~|<>?";
    const std::string_view plain = "1234567890-=[];'`\\,./";
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const auto& codes = codesOf(keyOf(plain[i]));
        EXPECT_EQ(column(codes, ModifierColumn::None), plain[i]);
        EXPECT_EQ(column(codes, ModifierColumn::Shift), shifted[i]) << plain[i];
        const int own = controlCode(plain[i]);
        const int expected = own != N ? own : controlCode(shifted[i]);
        EXPECT_EQ(column(codes, ModifierColumn::Ctrl), expected) << "Ctrl+" << plain[i];
    }
}

TEST(KeyCodeTableTest, CursorKeysGiveTheirScanCodeUnshiftedAndShiftedAndAltEightyHigher) {
    const struct {
        std::uint16_t key;
        int scan;
    } keys[] = {{vk::HOME, 71}, {vk::UP, 72},    {vk::PRIOR, 73},  {vk::LEFT, 75},   {vk::RIGHT, 77},
                {vk::END, 79},  {vk::DOWN, 80},  {vk::NEXT, 81},   {vk::INSERT, 82}, {vk::DELETE_KEY, 83}};
    std::set<int> ctrlCodes;
    for (const auto& k : keys) {
        const auto& codes = codesOf(k.key);
        EXPECT_EQ(column(codes, ModifierColumn::None), T(k.scan)) << k.key;
        EXPECT_EQ(column(codes, ModifierColumn::Shift), T(k.scan)) << k.key;
        EXPECT_EQ(column(codes, ModifierColumn::Alt), T(k.scan + 80)) << k.key;
        const int ctrl = column(codes, ModifierColumn::Ctrl);
        EXPECT_GE(ctrl, TWO_STEP) << k.key;
        EXPECT_TRUE(ctrlCodes.insert(ctrl).second) << "Ctrl codes tell the keys apart: " << k.key;
    }
}

TEST(KeyCodeTableTest, FunctionKeysCountUpInOneBlockPerModifier) {
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(codesOf(vk::function(n)), (std::array<int, 4>{T(58 + n), T(83 + n), T(93 + n), T(103 + n)})) << "F" << n;
    }
    // F11 and F12 came later and took codes of their own, two apart per modifier.
    for (int n = 11; n <= 12; ++n) {
        const int first = 122 + n;
        EXPECT_EQ(codesOf(vk::function(n)), (std::array<int, 4>{T(first), T(first + 2), T(first + 4), T(first + 6)}))
            << "F" << n;
    }
}

// With Num Lock off the keypad is a second set of cursor keys: shifted (which turns the lock
// over) and with Ctrl, a keypad key gives what the key printed on it gives.
TEST(KeyCodeTableTest, KeypadKeysShiftedOrWithCtrlActAsTheCursorKeysPrintedOnThem) {
    const std::uint16_t printed[] = {vk::INSERT, vk::END,   vk::DOWN, vk::NEXT,  vk::LEFT,
                                     vk::CLEAR,  vk::RIGHT, vk::HOME, vk::UP,    vk::PRIOR};
    for (int d = 0; d <= 9; ++d) {
        const auto& keypad = codesOf(static_cast<std::uint16_t>(vk::NUMPAD0 + d));
        const auto& cursor = codesOf(printed[d]);
        EXPECT_EQ(column(keypad, ModifierColumn::None), '0' + d);
        EXPECT_EQ(column(keypad, ModifierColumn::Shift), column(cursor, ModifierColumn::None)) << "keypad " << d;
        EXPECT_EQ(column(keypad, ModifierColumn::Ctrl), column(cursor, ModifierColumn::Ctrl)) << "keypad " << d;
        EXPECT_EQ(column(keypad, ModifierColumn::Alt), N) << "Alt+keypad digits are typed codes, not keys";
    }
    const auto& decimal = codesOf(vk::DECIMAL);
    EXPECT_EQ(column(decimal, ModifierColumn::Shift), column(codesOf(vk::DELETE_KEY), ModifierColumn::None));
    EXPECT_EQ(column(decimal, ModifierColumn::Ctrl), column(codesOf(vk::DELETE_KEY), ModifierColumn::Ctrl));
}

TEST(KeyCodeTableTest, EditingKeysGiveTheirControlCharacters) {
    EXPECT_EQ(codesOf(vk::BACK)[0], 8);
    EXPECT_EQ(codesOf(vk::TAB)[0], 9);
    EXPECT_EQ(codesOf(vk::RETURN)[0], 13);
    EXPECT_EQ(codesOf(vk::RETURN)[2], 10) << "Ctrl+Enter is a line feed";
    EXPECT_EQ(codesOf(vk::ESCAPE), (std::array<int, 4>{27, 27, 27, T(1)}));
    EXPECT_EQ(codesOf(vk::SPACE), (std::array<int, 4>{32, 32, 32, 32}));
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
