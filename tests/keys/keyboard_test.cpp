#include "keys/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_console.h"

namespace tsubahaki::keys {
namespace {

using testing::charKey;
using testing::ctrlLetter;
using testing::FakeConsoleInput;
using testing::keyUp;
using testing::specialKey;

struct KeyCase {
    const char* name;
    KeyEvent event;
    std::vector<int> codes;  // what successive reads return
};

class KeyReadTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyReadTest, DeliversTheCodesOfOneKeyPress) {
    FakeConsoleInput input;
    Keyboard keyboard(input);
    input.push(GetParam().event);
    for (const int expected : GetParam().codes) {
        EXPECT_EQ(keyboard.keyPressed(), 1);
        EXPECT_EQ(keyboard.readKey(), expected);
    }
    EXPECT_EQ(keyboard.keyPressed(), 0);
    EXPECT_EQ(keyboard.pendingKeyCode(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyReadTest,
    ::testing::Values(KeyCase{"w", charKey('w'), {'w'}}, KeyCase{"ShiftW", charKey('W'), {87}},
                      KeyCase{"Up", specialKey(vk::UP), {0, 72}},
                      KeyCase{"ShiftUp", specialKey(vk::UP, SHIFT_PRESSED), {0, 72}},
                      KeyCase{"CtrlRight", specialKey(vk::RIGHT, LEFT_CTRL_PRESSED), {0, 116}},
                      KeyCase{"CtrlLeft", specialKey(vk::LEFT, RIGHT_CTRL_PRESSED), {0, 115}},
                      KeyCase{"CtrlHome", specialKey(vk::HOME, LEFT_CTRL_PRESSED), {0, 119}},
                      KeyCase{"CtrlF4", specialKey(vk::function(4), LEFT_CTRL_PRESSED), {0, 97}},
                      KeyCase{"CtrlF7", specialKey(vk::function(7), LEFT_CTRL_PRESSED), {0, 100}},
                      KeyCase{"CtrlKeypad7", specialKey(vk::NUMPAD0 + 7, LEFT_CTRL_PRESSED), {0, 119}},
                      KeyCase{"AltOverCtrl", specialKey(vk::UP, LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED), {0, 152}},
                      KeyCase{"CtrlOverShift", specialKey(vk::function(1), SHIFT_PRESSED | LEFT_CTRL_PRESSED), {0, 94}},
                      KeyCase{"ShiftF1", specialKey(vk::function(1), SHIFT_PRESSED), {0, 84}},
                      KeyCase{"F12", specialKey(vk::function(12)), {0, 134}},
                      KeyCase{"CtrlC", ctrlLetter('C'), {3}},
                      KeyCase{"Escape", KeyEvent{vk::ESCAPE, 27, 0, true}, {27}},
                      KeyCase{"AltEscape", specialKey(vk::ESCAPE, LEFT_ALT_PRESSED), {0, 1}},
                      KeyCase{"ShiftTabWithoutCharacter", specialKey(vk::TAB, SHIFT_PRESSED), {0, 15}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A key check looks through the queue only up to the first event that counts, and copies none.
TEST(KeyboardTest, AKeyCheckLooksNoFurtherThanTheFirstPressThatCounts) {
    FakeConsoleInput input;
    Keyboard keyboard(input);
    input.push({keyUp(charKey('w')), specialKey(vk::SHIFT), keyUp(specialKey(vk::SHIFT))});
    for (int i = 0; i < 4096; ++i) input.push(charKey('d'));
    EXPECT_EQ(keyboard.keyPressed(), 1);
    EXPECT_EQ(input.lastPeekShown(), 4u);
    EXPECT_EQ(input.queued(), 3u + 4096u) << "nothing taken";
}

TEST(KeyboardTest, ATwoStepKeyHoldsItsSecondCodeUntilTheNextRead) {
    FakeConsoleInput input;
    Keyboard keyboard(input);
    input.push(specialKey(vk::UP));
    EXPECT_EQ(keyboard.readKey(), 0);
    EXPECT_EQ(keyboard.pendingKeyCode(), 72);
    EXPECT_EQ(keyboard.keyPressed(), 1);
    EXPECT_EQ(keyboard.keyPressed(), 1);
    const int readsBefore = input.reads();
    EXPECT_EQ(keyboard.readKey(), 72);
    EXPECT_EQ(input.reads(), readsBefore) << "a held code is served without touching the console";
}

TEST(KeyboardTest, KeyPressedPeeksWithoutTakingAnything) {
    FakeConsoleInput input;
    Keyboard keyboard(input);
    input.push({charKey('d'), charKey('t')});
    EXPECT_EQ(keyboard.keyPressed(), 1);
    EXPECT_EQ(keyboard.keyPressed(), 1);
    EXPECT_EQ(input.queued(), 2u);
    EXPECT_EQ(keyboard.readKey(), 'd');
    EXPECT_EQ(keyboard.readKey(), 't');
}

TEST(KeyboardTest, ReleasesLoneModifiersAndRowlessKeysDoNotCount) {
    FakeConsoleInput input;
    Keyboard keyboard(input);
    input.push({specialKey(vk::SHIFT, SHIFT_PRESSED), keyUp(charKey('w')), specialKey(vk::CONTROL, LEFT_CTRL_PRESSED),
                specialKey(vk::MENU, LEFT_ALT_PRESSED), specialKey(vk::function(1) + 12), keyUp(specialKey(vk::UP)),
                specialKey(vk::KEY_0 + 1, LEFT_CTRL_PRESSED)});
    EXPECT_EQ(keyboard.keyPressed(), 0);
    input.push(charKey('s'));
    EXPECT_EQ(keyboard.keyPressed(), 1);
    EXPECT_EQ(keyboard.readKey(), 's') << "everything before the key press is passed over";
    EXPECT_EQ(input.queued(), 0u);
}

TEST(KeyboardTest, ACharacterWithoutARowIsReadButNotReported) {
    FakeConsoleInput input;
    Keyboard keyboard(input);
    input.push(KeyEvent{vk::NONE, 0xA0, 0, true});
    EXPECT_EQ(keyboard.keyPressed(), 0);
    EXPECT_EQ(keyboard.readKey(), static_cast<signed char>(0xA0));
}

TEST(KeyboardTest, ReadKeyUsesTheKeyModeAndPutsTheOldModeBack) {
    FakeConsoleInput input;
    Keyboard keyboard(input);
    input.push(ctrlLetter('C'));
    EXPECT_EQ(keyboard.readKey(), 3);
    EXPECT_FALSE(input.inKeyReadMode());
}

TEST(KeyboardTest, ConsoleFailuresGiveMinusOne) {
    {
        FakeConsoleInput input;
        Keyboard keyboard(input);
        input.failEnterMode = true;
        input.push(charKey('w'));
        EXPECT_EQ(keyboard.readKey(), -1);
        EXPECT_EQ(input.queued(), 1u) << "nothing is read when the mode cannot be set";
    }
    {
        FakeConsoleInput input;
        Keyboard keyboard(input);
        EXPECT_EQ(keyboard.readKey(), -1) << "a failed read";
        EXPECT_FALSE(input.inKeyReadMode());
    }
    {
        FakeConsoleInput input;
        Keyboard keyboard(input);
        input.failRestoreMode = true;
        input.push(specialKey(vk::DOWN));
        EXPECT_EQ(keyboard.readKey(), -1);
        EXPECT_EQ(input.queued(), 0u) << "the event is consumed all the same";
        EXPECT_EQ(keyboard.pendingKeyCode(), 80);
    }
    {
        FakeConsoleInput input;
        Keyboard keyboard(input);
        input.failPeek = true;
        input.push(charKey('w'));
        EXPECT_EQ(keyboard.keyPressed(), 0);
    }
}

}  // namespace
}  // namespace tsubahaki::keys
