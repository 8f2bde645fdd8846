#include "cli/terminal_name_input.h"

namespace tsubahaki::cli {
namespace {

ranking::StreamNameInput::Converter converterFor(console::TerminalEncoding encoding) {
    if (encoding == console::TerminalEncoding::Cp932) return {};
    return [](std::string_view typed) { return console::utf8ToCp932(typed); };
}

}  // namespace

TerminalNameInput::TerminalNameInput(std::istream& in, console::TerminalEncoding encoding,
                                     console::TerminalSession* terminal, console::TtyConsoleInput& keys,
                                     console::WaitListener& presenter, display::Display& display)
    : StreamNameInput(in, converterFor(encoding)),
      terminal_(terminal),
      keys_(keys),
      presenter_(presenter),
      display_(display) {}

void TerminalNameInput::beginTyping() {
    presenter_.aboutToWait(console::Wait::Key);
    keys_.discardQueued();
    if (terminal_) terminal_->enterOriginalMode();
    display_.beginTyping();
}

void TerminalNameInput::endTyping() {
    display_.endTyping();
    if (terminal_) terminal_->enterGameMode();
}

}  // namespace tsubahaki::cli
