#include "cli/terminal_name_input.h"

#include <termios.h>
#include <unistd.h>

#include "ranking/name_word.h"

namespace tsubahaki::cli {
namespace {

ranking::StreamNameInput::Converter converterFor(console::TerminalEncoding encoding) {
    if (encoding == console::TerminalEncoding::Cp932) return {};
    return [](std::string_view typed) { return console::utf8ToCp932(typed); };
}

// Whether standard input is the terminal the game holds, its controlling terminal (not a pipe,
// a file, or another terminal whose echo would belong there).
bool standardInputIs(const console::TerminalSession* terminal) {
    return terminal && isatty(STDIN_FILENO) && tcgetsid(STDIN_FILENO) == getsid(0);
}

std::optional<console::TtyLineReader> lineReaderFor(const console::TerminalSession* terminal,
                                                    console::TerminalEncoding encoding) {
    if (!standardInputIs(terminal)) return std::nullopt;
    return std::optional<console::TtyLineReader>(std::in_place, STDIN_FILENO, terminal->fd(), encoding);
}

}  // namespace

TerminalNameInput::TerminalNameInput(std::istream& in, console::TerminalEncoding encoding,
                                     console::TerminalSession* terminal, console::TtyConsoleInput& keys,
                                     console::WaitListener& presenter, display::Display& display)
    : encoding_(encoding),
      terminal_(terminal),
      keys_(keys),
      presenter_(presenter),
      display_(display),
      toCp932_(converterFor(encoding)),
      stream_(in, toCp932_),
      lines_(lineReaderFor(terminal, encoding)) {}

void TerminalNameInput::beginTyping() {
    presenter_.aboutToWait(console::Wait::Key);
    keys_.discardQueued();
    if (lines_) {
        lines_->clear();
        typed_ = std::istringstream();
        terminal_->enterTypingMode();
    } else if (terminal_) {
        terminal_->enterOriginalMode();
    }
    display_.beginTyping();
}

void TerminalNameInput::endTyping() {
    display_.endTyping();
    if (terminal_) terminal_->enterGameMode();
}

void TerminalNameInput::promptShown(std::string_view prompt) {
    if (lines_) lines_->setPrompt(console::cp932ForTerminal(prompt, encoding_));
}

std::optional<std::string> TerminalNameInput::nextWord() {
    if (!lines_) return stream_.nextWord();
    std::optional<std::string> word = nextTypedWord();
    if (word && toCp932_) return toCp932_(*word);
    return word;
}

// The word rule of a stream: an empty line keeps waiting, the rest of a line waits for the
// next word asked for.
std::optional<std::string> TerminalNameInput::nextTypedWord() {
    for (;;) {
        if (std::optional<std::string> word = ranking::readWord(typed_)) return word;
        std::optional<std::string> line = lines_->readLine();
        if (!line) return std::nullopt;
        typed_ = std::istringstream(*line + '\n');
    }
}

}  // namespace tsubahaki::cli
