#include "console/paced_clock.h"

#include <cmath>
#include <ctime>

namespace tsubahaki::console {
namespace {

std::int64_t monotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

PacedClock::PacedClock(double speed) : speed_(speed), startMicroseconds_(monotonicMicroseconds()) {}

std::uint32_t PacedClock::tickCount() {
    const double gameMs = static_cast<double>(monotonicMicroseconds() - startMicroseconds_) * speed_ / 1000.0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(gameMs));
}

void PacedClock::sleepUntil(std::uint32_t tick) {
    // The game's tick as a real instant; a tick already past (wrapped reading) returns at once.
    const auto ahead = static_cast<std::int32_t>(tick - tickCount());
    if (ahead <= 0) return;
    const auto realMicroseconds =
        startMicroseconds_ + static_cast<std::int64_t>(std::ceil(static_cast<double>(tick) * 1000.0 / speed_));
    const timespec until{static_cast<time_t>(realMicroseconds / 1000000), static_cast<long>(realMicroseconds % 1000000) * 1000};
    // A signal may wake it early: the pause reads the clock again and sleeps on.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

}  // namespace tsubahaki::console
