#include "console/paced_clock.h"

#include <cerrno>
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

void PacedClock::sleepMs(std::int32_t ms) {
    if (ms <= 0) return;
    const auto realNs = static_cast<std::int64_t>(std::ceil(static_cast<double>(ms) * 1e6 / speed_));
    timespec left{static_cast<time_t>(realNs / 1000000000), static_cast<long>(realNs % 1000000000)};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

}  // namespace tsubahaki::console
