#include "terminal/terminal_environment.h"

#include <cstdlib>

namespace tsubahaki::terminal {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

TerminalEnvironment readTerminalEnvironment() {
    return {variable("TMUX"),
            variable("TERM"),
            variable("TERM_PROGRAM"),
            variable("KITTY_WINDOW_ID"),
            variable("KONSOLE_VERSION"),
            variable("WT_SESSION"),
            variable("VTE_VERSION"),
            variable("XTERM_VERSION"),
            variable("COLORTERM")};
}

}  // namespace tsubahaki::terminal
