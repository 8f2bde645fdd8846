#include "timing/clock.h"

namespace tsubahaki::timing {
namespace {

constexpr std::int64_t NS_PER_MS = 1000000;

std::int32_t ticksFrom(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

}  // namespace

std::uint32_t SystemClock::tickCount() { return static_cast<std::uint32_t>(MonotonicInstant::now().ns / NS_PER_MS); }

MonotonicInstant SystemClock::instantOf(std::uint32_t tick) {
    const std::int64_t nowMs = MonotonicInstant::now().ns / NS_PER_MS;
    return {(nowMs + ticksFrom(static_cast<std::uint32_t>(nowMs), tick)) * NS_PER_MS};
}

void SystemClock::sleepUntil(std::uint32_t tick) {
    // Interrupted by a signal, it returns early; the caller's fresh reading decides.
    instantOf(tick).sleepUntil();
}

GameClock::GameClock(Clock& clock, WaitListener* listener)
    : clock_(clock), listener_(listener), clockStart_(clock.tickCount()) {}

std::int32_t GameClock::clockMs() { return ticksFrom(clockStart_, clock_.tickCount()); }

void GameClock::pauseMs(std::int32_t n) {
    const std::uint32_t start = clock_.tickCount();
    const std::uint32_t end = start + static_cast<std::uint32_t>(n) + 1;  // the first reading that ends it
    if (listener_) {
        listener_->aboutToWait(Wait::Pause);
        listener_->whilePausing(clock_.instantOf(end));
    }
    while (ticksFrom(start, clock_.tickCount()) <= n) clock_.sleepUntil(end);
}

}  // namespace tsubahaki::timing
