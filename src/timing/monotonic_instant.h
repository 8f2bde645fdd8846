#pragma once

#include <time.h>

#include <cstdint>

namespace tsubahaki::timing {

// A real instant on the system's monotonic clock (CLOCK_MONOTONIC), in nanoseconds. The end of a
// pause travels as one: the game's clock that counts the ticks works it out, so whoever waits
// for it (the terminal's output) needs no clock of its own and cannot read it on the wrong one,
// whatever pace a replay runs at. A write's deadline is one too.
struct MonotonicInstant {
    std::int64_t ns = 0;

    friend bool operator==(MonotonicInstant, MonotonicInstant) = default;

    // Async-signal-safe: the emergency restore reads it.
    static MonotonicInstant now() noexcept;
    // The instant ms milliseconds from now.
    static MonotonicInstant in(int ms) noexcept;
    timespec asTimespec() const;
    // The time from now until this instant; zero once it has passed.
    timespec left() const;
    // Sleeps until this instant on the same clock. A signal may end the sleep early: the caller
    // reads the clock again and decides.
    void sleepUntil() const noexcept;
};

}  // namespace tsubahaki::timing
