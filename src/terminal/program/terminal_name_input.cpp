#include "terminal/program/terminal_name_input.h"

#include <termios.h>
#include <unistd.h>

#include "ranking/name_entry.h"

namespace tsubahaki::terminal::program {
namespace {

ranking::StreamNameInput::Converter converterFor(text::TerminalEncoding encoding) {
    if (encoding == text::TerminalEncoding::Cp932) return {};
    return [](std::string_view typed) { return text::utf8ToCp932(typed); };
}

// Whether standard input is the terminal the game holds, its controlling terminal (not a pipe,
// a file, or another terminal whose echo would belong there).
bool standardInputIs(const terminal::TerminalSession* terminal) {
    return terminal && isatty(STDIN_FILENO) && tcgetsid(STDIN_FILENO) == getsid(0);
}

// Room for a few words on a line (a word too long, and the name after it), in any encoding; the
// editor takes nothing past it, so a line held on to never outgrows it.
constexpr std::size_t TYPED_LINE_CAP = 4 * ranking::WORD_CAP;

std::optional<terminal::TtyLineReader> lineReaderFor(const terminal::TerminalSession* terminal,
                                                    text::TerminalEncoding encoding) {
    if (!standardInputIs(terminal)) return std::nullopt;
    return std::optional<terminal::TtyLineReader>(std::in_place, STDIN_FILENO, terminal->fd(), encoding,
                                                 TYPED_LINE_CAP);
}

}  // namespace

TerminalNameInput::TerminalNameInput(std::istream& in, text::TerminalEncoding encoding,
                                     terminal::TerminalSession* terminal, terminal::TtyConsoleInput& keys,
                                     timing::WaitListener& presenter, display::Display& display)
    : encoding_(encoding),
      terminal_(terminal),
      keys_(keys),
      presenter_(presenter),
      display_(display),
      toCp932_(converterFor(encoding)),
      stream_(in, toCp932_),
      lines_(lineReaderFor(terminal, encoding)),
      typedWords_(typed_, toCp932_) {}

void TerminalNameInput::beginTyping() {
    presenter_.aboutToWait(timing::Wait::Key);
    keys_.discardQueued();
    if (lines_) {
        lines_->clear();
        typed_.clear();
        typed_.str("");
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
    if (lines_) lines_->setPrompt(text::cp932ForTerminal(prompt, encoding_));
}

// The word rule of a stream: an empty line keeps waiting, the rest of a line waits for the
// next word asked for.
std::optional<std::string> TerminalNameInput::nextWord() {
    if (!lines_) return stream_.nextWord();
    for (;;) {
        if (std::optional<std::string> word = typedWords_.nextWord()) return word;
        std::optional<std::string> line = lines_->readLine();
        if (!line) return std::nullopt;
        typed_.clear();
        typed_.str(*line + '\n');
    }
}

}  // namespace tsubahaki::terminal::program
