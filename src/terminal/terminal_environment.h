#pragma once

#include <optional>
#include <string>

namespace tsubahaki::terminal {

// The environment variables that tell which terminal the game runs in, what stands between them
// and what it can draw; the game reads them nowhere else. Each is what a terminal or multiplexer sets for the programs it runs; a terminal started
// from another one inherits the other's, so its own answers weigh more than these.
struct TerminalEnvironment {
    std::optional<std::string> tmux = std::nullopt;            // $TMUX: inside tmux
    std::optional<std::string> term = std::nullopt;            // $TERM
    std::optional<std::string> termProgram = std::nullopt;     // $TERM_PROGRAM ("WezTerm", ...)
    std::optional<std::string> kittyWindowId = std::nullopt;   // $KITTY_WINDOW_ID: inside kitty
    std::optional<std::string> konsoleVersion = std::nullopt;  // $KONSOLE_VERSION: inside Konsole
    std::optional<std::string> wtSession = std::nullopt;       // $WT_SESSION: inside Windows Terminal
    // $VTE_VERSION: a VTE terminal, with its version (7006 for 0.70.6)
    std::optional<std::string> vteVersion = std::nullopt;
    std::optional<std::string> xtermVersion = std::nullopt;  // $XTERM_VERSION: inside xterm ("XTerm(379)")
    std::optional<std::string> colorTerm = std::nullopt;     // $COLORTERM: "truecolor" where it has 24-bit colour
};

// The variables of this process's environment.
TerminalEnvironment readTerminalEnvironment();

}  // namespace tsubahaki::terminal
