#pragma once

#include <memory>
#include <string>

#include "io/file_descriptor.h"
#include "terminal/terminal_output.h"

namespace tsubahaki::terminal {

// The terminal that standard output shows, through a descriptor of the game's own opened in
// non-blocking mode. Never standard output itself: its file description is shared with the
// shell, which must not find it non-blocking afterwards.
class TtyOutput final : public TerminalOutput {
public:
    // Empty when standard output is no terminal the game can open again; error then says why, as
    // one line for the player.
    static std::unique_ptr<TtyOutput> openForStandardOutput(std::string& error);

    int fd() const { return fd_.get(); }

    Taken writeSome(std::string_view bytes) override;
    bool waitForRoom(std::optional<timing::MonotonicInstant> end) override;
    unsigned resumeCount() const override;

private:
    explicit TtyOutput(io::FileDescriptor fd) : fd_(std::move(fd)) {}

    io::FileDescriptor fd_;
};

}  // namespace tsubahaki::terminal
