/*
 * Follows a browser key press from PageKey through keyEventsFor to key events, and on through
 * PageConsoleInput and keys::Keyboard to the codes the game reads. The events are compared with
 * what the terminal's decoder makes of the matching xterm bytes, which ties both front ends to the
 * same behaviour. Further tests cover presses that carry a physical key position, where the key
 * test and the read may differ.
 */
#include "page/page_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_decoder.h"
#include "keys/keyboard.h"
#include "page/page_console_input.h"
#include "support/fake_page.h"
#include "text/text_codec.h"

namespace tsubahaki::page {
namespace {

// Key codes of the page's keyboard events.
constexpr int ARROW_LEFT = 37;
constexpr int ARROW_UP = 38;
constexpr int ARROW_RIGHT = 39;
constexpr int HOME = 36;
constexpr int PAGE_UP = 33;
constexpr int INSERT = 45;
constexpr int DELETE_KEY = 46;
// The other function keys are written as offsets from this one: F4 is F1 + 3, or 115.
constexpr int F1 = 112;

// These four helpers fill PageKey by position: key code, key text, then the Shift, Ctrl and Alt
// flags. Reordering the struct's members would silently change what they build.
PageKey plain(int keyCode, std::string key) { return {keyCode, std::move(key)}; }
PageKey shifted(int keyCode, std::string key) { return {keyCode, std::move(key), true}; }
PageKey withCtrl(int keyCode, std::string key) { return {keyCode, std::move(key), false, true}; }
PageKey withAlt(int keyCode, std::string key) { return {keyCode, std::move(key), false, false, true}; }

// What the terminal's decoder makes of the bytes a terminal (xterm) sends for a key.
std::vector<keys::KeyEvent> decoded(const std::string& bytes) {
    keys::KeyDecoder decoder(keys::KeyDecoder::InputEncoding::Utf8,
                             [](std::string_view utf8) { return text::utf8ToCp932(utf8); });
    std::vector<keys::KeyEvent> events;
    // Fed at time 0, so expiring at ESC_TIMEOUT_MS lets the whole timeout pass for an ESC that
    // began no longer sequence.
    decoder.feed(bytes, 0, events);
    decoder.expire(keys::KeyDecoder::ESC_TIMEOUT_MS, events);  // a lone ESC is the Esc key
    return events;
}

// Pairs a browser key press with the bytes xterm sends for the same key.
struct SameKey {
    const char* name;
    PageKey page;
    std::string terminalBytes;
};

TEST(PageKeyTest, AKeyPressGivesTheEventsTheTerminalsDecoderGivesForIt) {
    const SameKey cases[] = {
        {"w", plain('W', "w"), "w"},
        {"Shift+W", shifted('W', "W"), "W"},
        {"Ctrl+W", withCtrl('W', "w"), "\x17"},
        {"Alt+W", withAlt('W', "w"), "\x1bw"},
        {"t", plain('T', "t"), "t"},
        {"digit", plain('7', "7"), "7"},
        {"Shift+1", shifted('1', "!"), "!"},
        {"semicolon", plain(186, ";"), ";"},
        {"space", plain(32, " "), " "},
        {"Enter", plain(13, "Enter"), "\r"},
        {"Tab", plain(9, "Tab"), "\t"},
        {"Shift+Tab", shifted(9, "Tab"), "\x1b[Z"},
        {"Backspace", plain(8, "Backspace"), "\x7f"},
        {"Esc", plain(27, "Escape"), "\x1b"},
        {"Up", plain(ARROW_UP, "ArrowUp"), "\x1b[A"},
        {"Alt+Up", withAlt(ARROW_UP, "ArrowUp"), "\x1b[1;3A"},
        {"Ctrl+Right", withCtrl(ARROW_RIGHT, "ArrowRight"), "\x1b[1;5C"},
        {"Ctrl+Left", withCtrl(ARROW_LEFT, "ArrowLeft"), "\x1b[1;5D"},
        {"Ctrl+Home", withCtrl(HOME, "Home"), "\x1b[1;5H"},
        {"Page Up", plain(PAGE_UP, "PageUp"), "\x1b[5~"},
        {"Insert", plain(INSERT, "Insert"), "\x1b[2~"},
        {"Delete", plain(DELETE_KEY, "Delete"), "\x1b[3~"},
        {"F1", plain(F1, "F1"), "\x1bOP"},
        {"Ctrl+F4", withCtrl(F1 + 3, "F4"), "\x1b[1;5S"},
        {"Shift+F5", shifted(F1 + 4, "F5"), "\x1b[15;2~"},
        {"Ctrl+F7", withCtrl(F1 + 6, "F7"), "\x1b[18;5~"},
        {"F12", plain(F1 + 11, "F12"), "\x1b[24~"},
        {"a character beyond ASCII", plain(0, "あ"), "あ"},
    };
    for (const SameKey& c : cases) {
        EXPECT_EQ(keyEventsFor(c.page), decoded(c.terminalBytes)) << c.name;
        // Two empty lists would also compare equal, so this makes sure that the key gives events
        // at all.
        EXPECT_FALSE(keyEventsFor(c.page).empty()) << c.name;
    }
}

// Held modifiers, dead keys and the input method's "Process" key also arrive as key events in the
// browser; they must not put anything in the game's queue.
TEST(PageKeyTest, ModifierKeysAloneAndKeysWithoutARowGiveNothing) {
    const PageKey none[] = {
        shifted(16, "Shift"), withCtrl(17, "Control"), withAlt(18, "Alt"), plain(20, "CapsLock"),
        plain(229, "Process"), plain(222, "Dead"), plain(0, "Unidentified"), plain(44, "PrintScreen"),
    };
    for (const PageKey& key : none) EXPECT_TRUE(keyEventsFor(key).empty()) << key.key;
}

// The codes the game reads, through the keyboard on the page's console input.
std::vector<int> codesRead(const std::vector<PageKey>& pressed, int reads) {
    testing::FakePage page;
    struct Quiet final : timing::WaitListener {
        void aboutToWait(timing::Wait) override {}
    } quiet;
    PageConsoleInput input(page, quiet);
    // All presses are queued before the first read, so the codes also show that their order is
    // kept.
    for (const PageKey& key : pressed) input.push(keyEventsFor(key));
    keys::Keyboard keyboard(input);
    std::vector<int> codes;
    // keyPressed is asked before each readKey, so the loop ends when no counted key is left
    // instead of waiting for one. The limit of reads stops it if codes keep coming.
    for (int i = 0; i < reads && keyboard.keyPressed(); ++i) codes.push_back(keyboard.readKey());
    return codes;
}

TEST(PageKeyTest, KeysWithoutACharacterGiveTheTwoStepCodesTheShiftActsOn) {
    // Up to four reads are allowed although two codes are expected, so a surplus code would show
    // up in the comparison.
    EXPECT_EQ(codesRead({withCtrl(ARROW_RIGHT, "ArrowRight")}, 4), (std::vector<int>{0, 't'}));
    EXPECT_EQ(codesRead({withCtrl(ARROW_LEFT, "ArrowLeft")}, 4), (std::vector<int>{0, 's'}));
    EXPECT_EQ(codesRead({withCtrl(HOME, "Home")}, 4), (std::vector<int>{0, 'w'}));
    EXPECT_EQ(codesRead({withCtrl(F1 + 3, "F4")}, 4), (std::vector<int>{0, 'a'}));
    EXPECT_EQ(codesRead({withCtrl(F1 + 6, "F7")}, 4), (std::vector<int>{0, 'd'}));
    // Key code 103 with the numpad flag and Ctrl must read the same as Ctrl+Home above: 0, then
    // 'w'.
    PageKey keypadSeven = withCtrl(103, "7");
    keypadSeven.numpad = true;
    EXPECT_EQ(codesRead({keypadSeven}, 4), (std::vector<int>{0, 'w'})) << "Ctrl and keypad 7";
}

// Adds the physical key's code to a press. It takes the key by value, so it can wrap any of the
// helpers above.
PageKey at(std::string code, PageKey key) {
    key.code = std::move(code);
    return key;
}

// Whether the shift's key test counts the press, and the codes the game reads of it at a wait.
struct KeyTestAndRead {
    bool counted;
    std::vector<int> read;
};

KeyTestAndRead testedAndRead(const PageKey& pressed) {
    testing::FakePage page;
    struct Quiet final : timing::WaitListener {
        void aboutToWait(timing::Wait) override {}
    } quiet;
    PageConsoleInput input(page, quiet);
    input.push(keyEventsFor(pressed));
    keys::Keyboard keyboard(input);
    // The key test is asked before anything is read, while the whole press is still queued.
    KeyTestAndRead result{keyboard.keyPressed() != 0, {}};
    bool queued = true;
    while (queued) {
        queued = false;
        // Looks at the queue itself, since keyPressed passes over characters that came without a
        // key and would end the loop too early. The flag turns true only if the lambda is called,
        // that is, if an event is left.
        input.peekEvents([&queued](const keys::KeyEvent&) { return queued = true; });
        if (queued) result.read.push_back(keyboard.readKey());
    }
    return result;
}

// The game reads bytes as signed values, so those from 0x80 up are negative: あ is 0x82 0xA0 and
// gives -126, -96.
std::vector<int> signedBytes(const std::string& utf8) {
    std::vector<int> bytes;
    for (char byte : text::utf8ToCp932(utf8)) bytes.push_back(static_cast<signed char>(byte));
    return bytes;
}

// One press with the expected answer of the key test and the codes expected from reading it.
struct PressCase {
    const char* name;
    PageKey page;
    bool counted;
    std::vector<int> read;
};

// The shift counts a press as Windows would: by the row of the physical key's virtual-key code.
// Characters that come without a key have no row; the key test passes them over, a wait reads them.
TEST(PageKeyTest, TheShiftsKeyTestCountsAKeyByThePhysicalKeyWindowsNames) {
    const PressCase cases[] = {
        {"é on the AZERTY 2 key", at("Digit2", plain(50, "é")), true, signedBytes("é")},
        {"ü on the German [ key", at("BracketLeft", plain(186, "ü")), true, signedBytes("ü")},
        {"€ on the E key", at("KeyE", plain(69, "€")), true, signedBytes("€")},
        {"あ on a kana layout's E key", at("KeyE", plain(69, "あ")), true, signedBytes("あ")},
        {"& on the AZERTY 1 key", at("Digit1", plain(49, "&")), true, {'&'}},
        {"AZERTY a on the Q key", at("KeyQ", plain(65, "a")), true, {'a'}},
        {"AZERTY Ctrl+w on the Z key", at("KeyZ", withCtrl(87, "w")), true, {0x17}},
        {"w", at("KeyW", plain('W', "w")), true, {'w'}},
        {"あ from an input method", at("", plain(0, "あ")), false, signedBytes("あ")},
        {"ｗ from an input method", at("", plain(0, "ｗ")), false, signedBytes("ｗ")},
    };
    // Both halves are checked for each press, because a character that is not counted must still
    // be read in full.
    for (const PressCase& c : cases) {
        const KeyTestAndRead result = testedAndRead(c.page);
        EXPECT_EQ(result.counted, c.counted) << c.name;
        EXPECT_EQ(result.read, c.read) << c.name;
    }
}

TEST(PageKeyTest, APlacedCharacterCarriesTheKeysCodeAndTheModifiersHeld) {
    // The key code comes from the position (Digit1 gives '1'), the character from what was typed,
    // and the modifiers from what was held. On a US layout & would need Shift; here the modifier
    // field must stay 0.
    EXPECT_EQ(keyEventsFor(at("Digit1", plain(49, "&"))), (std::vector<keys::KeyEvent>{{'1', '&', 0, true}}))
        << "no Shift of the US layout's &";
    const std::string e = text::utf8ToCp932("é");
    EXPECT_EQ(keyEventsFor(at("Digit2", plain(50, "é"))),
              (std::vector<keys::KeyEvent>{{'2', static_cast<std::uint8_t>(e[0]), 0, true}}));
    const std::string a = text::utf8ToCp932("あ");
    // Asserted because both bytes are indexed below; a double-byte character gives two events with
    // the same key code and modifiers, one for each byte.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(keyEventsFor(at("KeyE", shifted(69, "あ"))),
              (std::vector<keys::KeyEvent>{{'E', static_cast<std::uint8_t>(a[0]), keys::SHIFT_PRESSED, true},
                                           {'E', static_cast<std::uint8_t>(a[1]), keys::SHIFT_PRESSED, true}}));
    EXPECT_EQ(keyEventsFor(at("KeyW", plain('W', "W"))), (std::vector<keys::KeyEvent>{{'W', 'W', 0, true}}))
        << "Caps Lock: the capital without Shift";
}

TEST(PageKeyTest, LettersActOnlyInLowerCase) {
    // The last two presses differ only in the Shift flag and must both read as 'W'; the case of
    // the character alone decides the code.
    EXPECT_EQ(codesRead({plain('W', "w"), shifted('W', "W"), plain('W', "W")}, 4), (std::vector<int>{'w', 'W', 'W'}))
        << "Shift or Caps Lock gives the capital";
}

}  // namespace
}  // namespace tsubahaki::page
