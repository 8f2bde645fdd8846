#include "console/clock.h"

#include <cerrno>
#include <ctime>

namespace tsubahaki::console {

std::uint32_t SystemClock::tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

void SystemClock::sleepMs(std::int32_t ms) {
    if (ms <= 0) return;
    timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

GameClock::GameClock(Clock& clock, WaitListener* listener)
    : clock_(clock), listener_(listener), clockStart_(clock.tickCount()) {}

std::int32_t GameClock::clockMs() {
    return static_cast<std::int32_t>(clock_.tickCount() - clockStart_);
}

void GameClock::pauseMs(std::int32_t n) {
    if (listener_) listener_->aboutToWait(Wait::Pause);
    const std::int32_t start = clockMs();
    for (;;) {
        const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(clockMs()) - static_cast<std::uint32_t>(start));
        if (elapsed > n) return;
        // Sleep up to the first millisecond that can end the pause, then read the clock again.
        clock_.sleepMs(n - elapsed + 1);
    }
}

}  // namespace tsubahaki::console
