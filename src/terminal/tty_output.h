#pragma once

#include <memory>

#include "terminal/terminal_output.h"

namespace tsubahaki::terminal {

// The terminal that standard output shows, through a descriptor of the game's own opened in
// non-blocking mode. Never standard output itself: its file description is shared with the
// shell, which must not find it non-blocking afterwards.
class TtyOutput final : public TerminalOutput {
public:
    // Empty when standard output is no terminal the game can open again.
    static std::unique_ptr<TtyOutput> openForStandardOutput();

    ~TtyOutput() override;
    TtyOutput(const TtyOutput&) = delete;
    TtyOutput& operator=(const TtyOutput&) = delete;

    int fd() const { return fd_; }

    Taken writeSome(std::string_view bytes) override;
    bool waitForRoom(std::optional<timing::MonotonicInstant> end) override;
    unsigned resumeCount() const override;

private:
    explicit TtyOutput(int fd) : fd_(fd) {}

    int fd_;
};

}  // namespace tsubahaki::terminal
