#pragma once

#include <signal.h>
#include <time.h>

#include <cstddef>
#include <optional>
#include <span>

namespace tsubahaki::terminal {

// How the terminal's input is read: the one place its bytes are waited for and taken. What makes
// something of them is handed the bytes: the key decoder (through TtyConsoleInput), the line
// editor (through TtyLineReader) and the start-up answers' parser (through probeTerminal).
class TtyReader {
public:
    explicit TtyReader(int fd) : fd_(fd) {}

    int fd() const { return fd_; }

    // The bytes that have arrived, up to the buffer's size, without waiting: how many, 0 when none
    // has. Empty when the terminal is gone or cannot be read.
    std::optional<std::size_t> readArrived(std::span<char> buffer) const;

    enum class Waited { Ready, TimedOut, Interrupted, Failed };
    // Waits until bytes arrive (or the terminal hangs up), at most `limit` (null: without end).
    // `letIn`: the signal mask while it waits (null: the mask as it is), so that signals held
    // around the wait end it the moment they come and never between a look and the wait.
    Waited waitForBytes(const timespec* limit, const sigset_t* letIn) const;

private:
    int fd_;
};

}  // namespace tsubahaki::terminal
