#pragma once

// Before windows.h, whose macros of the same names would stand in for its key modifiers.
#include "keys/console_input.h"

#include <windows.h>


namespace tsubahaki::windows {

// The console's input device itself, opened by its name CONIN$, so keys reach the game even
// when standard input is redirected. Events are looked at with PeekConsoleInputA, taken with
// ReadConsoleInputA; the input mode is saved and set to 0 around a key read, and put back.
class ConsoleKeys final : public keys::ConsoleInput {
public:
    ConsoleKeys();
    ~ConsoleKeys() override;
    ConsoleKeys(const ConsoleKeys&) = delete;
    ConsoleKeys& operator=(const ConsoleKeys&) = delete;

    bool isOpen() const { return input_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return input_; }

    bool peekEvents(const EventVisitor& visit) override;
    bool readEvent(keys::KeyEvent& event) override;
    bool enterKeyReadMode() override;
    bool restoreSavedMode() override;
    // Drops every queued event: key presses left from the shift never become the typed name.
    void discardQueued();

private:
    HANDLE input_;
    DWORD savedMode_ = 0;
};

}  // namespace tsubahaki::windows
