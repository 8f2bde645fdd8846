#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "terminal/terminal_output.h"

namespace tsubahaki::display {

// The bytes of one frame on their way to a terminal that takes them at its own pace. There is
// at most one such frame: a new one starts only once the last is out.
class FrameOutput {
public:
    enum class Progress {
        Out,      // every byte went out (or there was nothing to write)
        Pending,  // some bytes wait for the terminal to take them
        Lost,     // the terminal failed, or a suspend came in between: the rest is dropped
    };

    explicit FrameOutput(terminal::TerminalOutput& terminal) : terminal_(terminal) {}

    bool busy() const { return sent_ < bytes_.size(); }
    // Takes over the bytes of a new frame; only when not busy.
    void start(std::string bytes);

    // Writes what the terminal takes now.
    Progress writeNow() { return write(false, std::nullopt); }
    // Writes until everything is out or the instant comes.
    Progress writeUntil(timing::MonotonicInstant end) { return write(true, end); }
    // Writes everything, waiting as long as the terminal takes.
    Progress writeAll() { return write(true, std::nullopt); }

private:
    Progress write(bool wait, std::optional<timing::MonotonicInstant> end);
    Progress drop();

    terminal::TerminalOutput& terminal_;
    std::string bytes_;
    std::size_t sent_ = 0;
    unsigned resumeCount_ = 0;  // the terminal's count when the bytes were made
};

}  // namespace tsubahaki::display
