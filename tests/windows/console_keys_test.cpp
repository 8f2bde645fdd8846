#include "windows/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "keys/keyboard.h"
#include "windows/key_record.h"

namespace tsubahaki::windows {
namespace {

// Input records as the console makes them of key presses, written into the console's own
// input queue and read back through CONIN$ by the game's keyboard.
INPUT_RECORD keyRecord(WORD virtualKey, char character, DWORD state, bool down = true) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.AsciiChar = character;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

INPUT_RECORD mouseRecord() {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
    return record;
}

INPUT_RECORD focusRecord() {
    INPUT_RECORD record{};
    record.EventType = FOCUS_EVENT;
    record.Event.FocusEvent.bSetFocus = TRUE;
    return record;
}

// A press and its release, as a key stroke makes them.
std::vector<INPUT_RECORD> stroke(WORD virtualKey, char character, DWORD state = 0) {
    return {keyRecord(virtualKey, character, state), keyRecord(virtualKey, character, state, false)};
}

// The console's modes as a test found them, put back after it; the queue emptied on both sides.
class ConsoleKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(keys_.isOpen()) << "CONIN$ cannot be opened: no console";
        ASSERT_TRUE(GetConsoleMode(keys_.handle(), &found_));
        keys_.discardQueued();
    }
    void TearDown() override {
        keys_.discardQueued();
        SetConsoleMode(keys_.handle(), found_);
    }

    // Written as into a console in a key read's mode: one that processes Ctrl+C takes a Ctrl+C
    // record for the signal as it comes, as it would a typed one.
    void queue(const std::vector<INPUT_RECORD>& records) {
        const DWORD before = mode();
        ASSERT_TRUE(SetConsoleMode(keys_.handle(), 0));
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputA(keys_.handle(), records.data(), static_cast<DWORD>(records.size()), &written));
        ASSERT_EQ(written, records.size());
        ASSERT_TRUE(SetConsoleMode(keys_.handle(), before));
    }
    DWORD queued() {
        DWORD count = 0;
        EXPECT_TRUE(GetNumberOfConsoleInputEvents(keys_.handle(), &count));
        return count;
    }
    DWORD mode() {
        DWORD now = 0;
        EXPECT_TRUE(GetConsoleMode(keys_.handle(), &now));
        return now;
    }
    // What successive reads give until the queue holds nothing more that a read would take.
    std::vector<int> readAll(keys::Keyboard& keyboard) {
        std::vector<int> codes;
        while (keyboard.pendingKeyCode() != -1 || holdsAKeyPress()) codes.push_back(keyboard.readKey());
        return codes;
    }
    // A read never waits here: it is only made while a key-down event is queued.
    bool holdsAKeyPress() {
        bool found = false;
        keys_.peekEvents([&found](const keys::KeyEvent& event) { return found = event.keyDown; });
        return found;
    }

    ConsoleKeys keys_;
    DWORD found_ = 0;
};

struct RecordCase {
    const char* what;
    std::vector<INPUT_RECORD> records;
    std::vector<int> codes;
};

TEST_F(ConsoleKeysTest, KeyPressesReadFromTheConsoleGiveTheCodesOfTheKeyTable) {
    const DWORD leftCtrl = LEFT_CTRL_PRESSED;
    const RecordCase cases[] = {
        {"a letter gives its character", stroke('A', 'a'), {'a'}},
        {"Shift+W", stroke('W', 'W', SHIFT_PRESSED), {87}},
        {"W with Caps Lock on", stroke('W', 'W', CAPSLOCK_ON), {87}},
        {"Up, a key without a character, in two steps", stroke(VK_UP, 0), {0, 72}},
        {"Ctrl+Right", stroke(VK_RIGHT, 0, leftCtrl | ENHANCED_KEY), {0, 116}},
        {"Ctrl+Left with the right Ctrl", stroke(VK_LEFT, 0, RIGHT_CTRL_PRESSED | ENHANCED_KEY), {0, 115}},
        {"Ctrl+Home", stroke(VK_HOME, 0, leftCtrl), {0, 119}},
        {"Ctrl+F4", stroke(VK_F4, 0, leftCtrl), {0, 97}},
        {"Ctrl+F7", stroke(VK_F7, 0, leftCtrl), {0, 100}},
        {"Alt+Up", stroke(VK_UP, 0, LEFT_ALT_PRESSED), {0, 152}},
        {"Ctrl+C is a key", stroke('C', 3, leftCtrl), {3}},
        {"Escape", stroke(VK_ESCAPE, 27), {27}},
        {"Enter", stroke(VK_RETURN, '\r'), {13}},
        {"a code-page-932 character without a key of its own, as a signed byte", stroke(0, '\xB1'), {-79}},
    };
    for (const RecordCase& c : cases) {
        keys::Keyboard keyboard(keys_);
        queue(c.records);
        EXPECT_EQ(readAll(keyboard), c.codes) << c.what;
        keys_.discardQueued();
    }
}

TEST_F(ConsoleKeysTest, ModifiersAloneReleasesMouseAndFocusEventsNeverCountAndAreDropped) {
    keys::Keyboard keyboard(keys_);
    queue({keyRecord(VK_SHIFT, 0, SHIFT_PRESSED), keyRecord(VK_CONTROL, 0, LEFT_CTRL_PRESSED),
           keyRecord(VK_MENU, 0, LEFT_ALT_PRESSED), keyRecord('Q', 'q', 0, false), mouseRecord(), focusRecord()});
    EXPECT_EQ(keyboard.keyPressed(), 0);
    EXPECT_EQ(queued(), 6u) << "the key test takes nothing from the queue";
    queue(stroke('X', 'x'));
    EXPECT_EQ(keyboard.keyPressed(), 1);
    EXPECT_EQ(keyboard.keyPressed(), 1);
    EXPECT_EQ(keyboard.readKey(), 'x');
    EXPECT_EQ(queued(), 1u) << "the read stops at the key press; its release stays queued";
}

TEST_F(ConsoleKeysTest, ACharacterWithoutARowIsNotSeenByTheKeyTestButEndsARead) {
    keys::Keyboard keyboard(keys_);
    queue(stroke(0, '\x82'));
    EXPECT_EQ(keyboard.keyPressed(), 0);
    EXPECT_EQ(keyboard.readKey(), static_cast<signed char>('\x82'));
}

TEST_F(ConsoleKeysTest, TheEventsOfAnInputRecordAreTheConsolesOwn) {
    EXPECT_FALSE(keyEventOf(mouseRecord()).has_value());
    EXPECT_FALSE(keyEventOf(focusRecord()).has_value());
    const std::optional<keys::KeyEvent> event = keyEventOf(keyRecord(VK_F1, 0, SHIFT_PRESSED | NUMLOCK_ON, false));
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(*event, (keys::KeyEvent{VK_F1, 0, SHIFT_PRESSED | NUMLOCK_ON, false}));
    EXPECT_EQ(keyEventOf(keyRecord('A', 'a', 0))->character, 'a');
}

// The console as a key read leaves it: whatever mode it had, it has again.
constexpr DWORD PLAYERS_MODE =
    ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS;

// The console's real mode at the moment each event is taken.
class ModeWatchingInput final : public keys::ConsoleInput {
public:
    explicit ModeWatchingInput(ConsoleKeys& keys) : keys_(keys) {}
    bool peekEvents(const EventVisitor& visit) override { return keys_.peekEvents(visit); }
    bool readEvent(keys::KeyEvent& event) override {
        DWORD mode = 0;
        GetConsoleMode(keys_.handle(), &mode);
        modesAtRead.push_back(mode);
        return keys_.readEvent(event);
    }
    bool enterKeyReadMode() override { return keys_.enterKeyReadMode(); }
    bool restoreSavedMode() override { return keys_.restoreSavedMode(); }

    std::vector<DWORD> modesAtRead;

private:
    ConsoleKeys& keys_;
};

TEST_F(ConsoleKeysTest, AKeyReadSetsTheModeToNothingWhileItReadsAndPutsBackTheOneItFound) {
    for (const DWORD before : {PLAYERS_MODE, found_, static_cast<DWORD>(ENABLE_PROCESSED_INPUT)}) {
        ASSERT_TRUE(SetConsoleMode(keys_.handle(), before));
        ModeWatchingInput watched(keys_);
        keys::Keyboard keyboard(watched);
        queue({keyRecord('Q', 'q', 0, false), mouseRecord(), keyRecord(VK_DOWN, 0, 0)});
        EXPECT_EQ(keyboard.readKey(), 0);
        ASSERT_FALSE(watched.modesAtRead.empty());
        EXPECT_EQ(watched.modesAtRead, std::vector<DWORD>(watched.modesAtRead.size(), 0))
            << "no echo, no lines, Ctrl+C as a key";
        const std::size_t reads = watched.modesAtRead.size();
        EXPECT_EQ(mode(), before) << std::hex << before;
        ASSERT_TRUE(SetConsoleMode(keys_.handle(), ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT));
        EXPECT_EQ(keyboard.readKey(), 80) << "the second step comes without the console";
        EXPECT_EQ(watched.modesAtRead.size(), reads);
        EXPECT_EQ(mode(), static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT));
    }
}

TEST_F(ConsoleKeysTest, TheModeSavedIsTheOnePutBackEvenWhenTheConsoleChangedBetween) {
    ASSERT_TRUE(SetConsoleMode(keys_.handle(), PLAYERS_MODE));
    ASSERT_TRUE(keys_.enterKeyReadMode());
    EXPECT_EQ(mode(), 0u);
    ASSERT_TRUE(keys_.restoreSavedMode());
    EXPECT_EQ(mode(), PLAYERS_MODE);
    ASSERT_TRUE(SetConsoleMode(keys_.handle(), ENABLE_PROCESSED_INPUT));
    ASSERT_TRUE(keys_.enterKeyReadMode());
    ASSERT_TRUE(keys_.restoreSavedMode());
    EXPECT_EQ(mode(), static_cast<DWORD>(ENABLE_PROCESSED_INPUT)) << "each read saves the mode anew";
}

}  // namespace
}  // namespace tsubahaki::windows
