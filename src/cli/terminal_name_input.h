#pragma once

#include "console/terminal_session.h"
#include "console/text_codec.h"
#include "console/tty_console_input.h"
#include "console/wait_listener.h"
#include "display/display.h"
#include "ranking/name_input.h"

namespace tsubahaki::cli {

// The ranking name, typed on standard input. While the player types, the terminal is in its own
// line mode with echo and a visible cursor, below a picture shown in full; key presses still
// queued from the shift are dropped first, so they cannot turn into the name.
class TerminalNameInput final : public ranking::StreamNameInput {
public:
    TerminalNameInput(std::istream& in, console::TerminalEncoding encoding, console::TerminalSession* terminal,
                      console::TtyConsoleInput& keys, console::WaitListener& presenter, display::Display& display);

    void beginTyping() override;
    void endTyping() override;

private:
    console::TerminalSession* terminal_;
    console::TtyConsoleInput& keys_;
    console::WaitListener& presenter_;
    display::Display& display_;
};

}  // namespace tsubahaki::cli
