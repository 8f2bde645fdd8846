#pragma once

#include <cstdint>
#include <functional>

#include "timing/clock.h"

namespace tsubahaki::timing {

// The system's monotonic clock run faster or slower by a factor: a replay at N times the pace.
// Readings and sleeps are in the game's milliseconds; real time is the game's divided by the
// factor, measured in microseconds so that even a fast pace keeps its ticks apart.
class PacedClock final : public Clock {
public:
    // Where the real microseconds are read: the system's monotonic clock, or a test's own, so
    // that what a reading says never depends on how fast the machine got to it.
    using MicrosecondSource = std::function<std::int64_t()>;

    explicit PacedClock(double speed, MicrosecondSource realMicroseconds = monotonicMicroseconds);
    std::uint32_t tickCount() override;
    void sleepUntil(std::uint32_t tick) override;
    MonotonicInstant instantOf(std::uint32_t tick) override;

private:
    // The game's milliseconds at a real instant, not wrapped.
    std::uint64_t gameMsAt(std::int64_t microseconds) const;
    static std::int64_t monotonicMicroseconds();

    double speed_;
    MicrosecondSource realMicroseconds_;
    std::int64_t startMicroseconds_;
};

// A clock whose time passes only by sleeping, and that never really sleeps: a replay as fast
// as it can go, every pause still lasting its rule length on the game's clock. Every tick is
// reached now in real time, so a pause leaves the terminal no time beyond what it takes at once.
class InstantClock final : public Clock {
public:
    std::uint32_t tickCount() override { return now_; }
    void sleepUntil(std::uint32_t tick) override {
        if (static_cast<std::int32_t>(tick - now_) > 0) now_ = tick;
    }
    MonotonicInstant instantOf(std::uint32_t) override { return MonotonicInstant::now(); }

private:
    std::uint32_t now_ = 0;
};

}  // namespace tsubahaki::timing
