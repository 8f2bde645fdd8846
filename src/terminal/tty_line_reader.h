#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "terminal/line_editor.h"
#include "terminal/tty_reader.h"
#include "text/text_codec.h"

namespace tsubahaki::terminal {

// Lines typed on a terminal in the game's typing mode (no echo, no line input, signal keys on),
// edited by a LineEditor and echoed by it. When the game comes back from a suspend while it
// waits here, the prompt and what was typed are shown again: the resume is taken here, so the
// display does not answer it with a picture.
class TtyLineReader {
public:
    // A line holds at most maxLineBytes bytes (see LineEditor).
    TtyLineReader(int inputFd, int echoFd, text::TerminalEncoding encoding, std::size_t maxLineBytes);

    // The prompt the player answers, in the terminal's encoding, as it was just shown.
    void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }
    // The next line typed, without its end; nothing once input has ended (Ctrl+D on an empty
    // line, or the terminal is gone).
    std::optional<std::string> readLine();
    // Forgets everything typed so far.
    void clear();

private:
    // Reads what has arrived, or waits for it; false when input has ended.
    bool readSome();

    TtyReader input_;
    int echoFd_;
    LineEditor editor_;
    std::string prompt_;
    std::deque<std::string> lines_;
    bool ended_ = false;
};

}  // namespace tsubahaki::terminal
