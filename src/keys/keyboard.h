#pragma once

#include "keys/console_input.h"
#include "keys/key_source.h"

namespace tsubahaki::keys {

// The game's key services on top of the console input device: a test whether a key press is
// waiting and a blocking read of one key code, with two-step codes for keys without a character.
class Keyboard : public KeySource {
public:
    explicit Keyboard(ConsoleInput& input) : input_(input) {}

    int keyPressed() override;
    int readKey() override;

    // The second code of a two-step key still to be delivered, or -1.
    int pendingKeyCode() const { return pendingKeyCode_; }

private:
    int readCodeInKeyMode();

    ConsoleInput& input_;
    int pendingKeyCode_ = -1;
};

}  // namespace tsubahaki::keys
