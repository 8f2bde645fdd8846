#include "timing/paced_clock.h"

#include <cmath>
#include <ctime>
#include <utility>

namespace tsubahaki::timing {
namespace {

constexpr std::int64_t NS_PER_US = 1000;

}  // namespace

std::int64_t PacedClock::monotonicMicroseconds() { return MonotonicInstant::now().ns / NS_PER_US; }

PacedClock::PacedClock(double speed, MicrosecondSource realMicroseconds)
    : speed_(speed), realMicroseconds_(std::move(realMicroseconds)), startMicroseconds_(realMicroseconds_()) {}

std::uint64_t PacedClock::gameMsAt(std::int64_t microseconds) const {
    const double gameMs = static_cast<double>(microseconds - startMicroseconds_) * speed_ / 1000.0;
    return static_cast<std::uint64_t>(gameMs);
}

std::uint32_t PacedClock::tickCount() { return static_cast<std::uint32_t>(gameMsAt(realMicroseconds_())); }

MonotonicInstant PacedClock::instantOf(std::uint32_t tick) {
    // The tick unwrapped next to the game's time now, then the real microsecond that reaches it.
    const std::uint64_t nowMs = gameMsAt(realMicroseconds_());
    const auto ahead = static_cast<std::int32_t>(tick - static_cast<std::uint32_t>(nowMs));
    const double tickMs = static_cast<double>(nowMs) + ahead;
    const auto realMicroseconds = startMicroseconds_ + static_cast<std::int64_t>(std::ceil(tickMs * 1000.0 / speed_));
    return {realMicroseconds * NS_PER_US};
}

void PacedClock::sleepUntil(std::uint32_t tick) {
    // A tick already past (wrapped reading) returns at once.
    if (static_cast<std::int32_t>(tick - tickCount()) <= 0) return;
    // A signal may wake it early: the pause reads the clock again and sleeps on.
    instantOf(tick).sleepUntil();
}

}  // namespace tsubahaki::timing
