#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "timing/monotonic_instant.h"

namespace tsubahaki::terminal {

// What a terminal did with bytes offered to it.
struct Taken {
    std::size_t bytes = 0;  // how many it took, from the front
    bool failed = false;    // it cannot be written to; the rest will not go out
};

// A terminal that takes output at its own pace, possibly slower than the game makes it.
class TerminalOutput {
public:
    virtual ~TerminalOutput() = default;
    // Hands over what the terminal takes now, without waiting.
    virtual Taken writeSome(std::string_view bytes) = 0;
    // Waits until the terminal can take more, or until the instant comes (no limit when empty).
    // False when the time is up.
    virtual bool waitForRoom(std::optional<timing::MonotonicInstant> end) = 0;
    // Changes each time the game comes back from a suspend: output begun before is void.
    virtual unsigned resumeCount() const { return 0; }
};

}  // namespace tsubahaki::terminal
