#include "console/clock.h"

namespace tsubahaki::console {
namespace {

constexpr std::int64_t NS_PER_MS = 1000000;
constexpr std::int64_t NS_PER_S = 1000000000;

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * NS_PER_S + now.tv_nsec;
}

std::int32_t ticksFrom(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

}  // namespace

std::uint32_t SystemClock::tickCount() { return static_cast<std::uint32_t>(monotonicNs() / NS_PER_MS); }

timespec SystemClock::instantOf(std::uint32_t tick) {
    const std::int64_t nowMs = monotonicNs() / NS_PER_MS;
    const std::int64_t targetNs = (nowMs + ticksFrom(static_cast<std::uint32_t>(nowMs), tick)) * NS_PER_MS;
    return timespec{static_cast<time_t>(targetNs / NS_PER_S), static_cast<long>(targetNs % NS_PER_S)};
}

void SystemClock::sleepUntil(std::uint32_t tick) {
    const timespec instant = instantOf(tick);
    // Interrupted by a signal, it returns early; the caller's fresh reading decides.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &instant, nullptr);
}

GameClock::GameClock(Clock& clock, WaitListener* listener)
    : clock_(clock), listener_(listener), clockStart_(clock.tickCount()) {}

std::int32_t GameClock::clockMs() { return ticksFrom(clockStart_, clock_.tickCount()); }

void GameClock::pauseMs(std::int32_t n) {
    const std::uint32_t start = clock_.tickCount();
    const std::uint32_t end = start + static_cast<std::uint32_t>(n) + 1;  // the first reading that ends it
    if (listener_) {
        listener_->aboutToWait(Wait::Pause);
        listener_->whilePausing(end);
    }
    while (ticksFrom(start, clock_.tickCount()) <= n) clock_.sleepUntil(end);
}

}  // namespace tsubahaki::console
