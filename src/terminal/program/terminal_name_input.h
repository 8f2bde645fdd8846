#pragma once

#include <istream>
#include <optional>
#include <sstream>

#include "display/core/display.h"
#include "ranking/name_entry.h"
#include "terminal/terminal_session.h"
#include "terminal/tty_console_input.h"
#include "terminal/tty_line_reader.h"
#include "text/text_codec.h"
#include "timing/wait_listener.h"

namespace tsubahaki::terminal::program {

// The ranking name, typed on standard input. When that is the game's terminal, the game edits
// the line itself (see LineEditor), with the cursor shown below a picture shown in full, so a
// suspend and resume shows the prompt and what was typed again; words are taken from the lines
// typed as from a stream. Otherwise (a pipe, a file) words are read from the stream as they
// come. Key presses still queued from the shift are dropped first, so they cannot turn into the
// name.
class TerminalNameInput final : public ranking::NameInput {
public:
    TerminalNameInput(std::istream& in, text::TerminalEncoding encoding, terminal::TerminalSession* terminal,
                      terminal::TtyConsoleInput& keys, timing::WaitListener& presenter, display::Display& display);

    void beginTyping() override;
    void endTyping() override;
    void promptShown(std::string_view prompt) override;
    std::optional<std::string> nextWord() override;

private:
    text::TerminalEncoding encoding_;
    terminal::TerminalSession* terminal_;
    terminal::TtyConsoleInput& keys_;
    timing::WaitListener& presenter_;
    display::Display& display_;
    ranking::StreamNameInput::Converter toCp932_;  // none: the terminal types code page 932
    ranking::StreamNameInput stream_;
    // When standard input is the game's terminal: its lines, what is left of those typed, and
    // the words read from that.
    std::optional<terminal::TtyLineReader> lines_;
    std::istringstream typed_;
    ranking::StreamNameInput typedWords_;
};

}  // namespace tsubahaki::terminal::program
