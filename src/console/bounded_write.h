#pragma once

#include <cstdint>
#include <string_view>

namespace tsubahaki::console {

// An instant on the monotonic clock, in nanoseconds, by which a write to the terminal gives up.
struct WriteDeadline {
    std::int64_t ns = 0;

    // The instant `ms` milliseconds from now.
    static WriteDeadline in(int ms) noexcept;
};

// Writes to a terminal that may take nothing at all (a stalled link, a paused emulator) without
// ever blocking: the descriptor is non-blocking for the call, whatever it was, and the write waits
// for room a few milliseconds at a time until the deadline; what the terminal has not taken by
// then is dropped. False when not all of it went out. Async-signal-safe: the emergency restore
// writes with it.
bool writeBefore(int fd, std::string_view bytes, WriteDeadline deadline) noexcept;

}  // namespace tsubahaki::console
