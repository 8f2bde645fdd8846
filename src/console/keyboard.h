#pragma once

#include "console/console_input.h"

namespace tsubahaki::console {

// The game's key services on top of the console input device: a test whether a key press is
// waiting and a blocking read of one key code, with two-step codes for keys without a character.
class Keyboard {
public:
    explicit Keyboard(ConsoleInput& input) : input_(input) {}

    // 1 when the next readKey would return at once, else 0. Never removes anything.
    int keyPressed();

    // The code of the next key press; -1 when the console fails.
    int readKey();

    // The second code of a two-step key still to be delivered, or -1.
    int pendingKeyCode() const { return pendingKeyCode_; }

private:
    int readCodeInKeyMode();

    ConsoleInput& input_;
    int pendingKeyCode_ = -1;
};

}  // namespace tsubahaki::console
