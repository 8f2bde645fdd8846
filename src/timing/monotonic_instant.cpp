#include "timing/monotonic_instant.h"

namespace tsubahaki::timing {
namespace {

constexpr std::int64_t NS_PER_S = 1'000'000'000;

timespec timespecOf(std::int64_t ns) { return timespec{static_cast<time_t>(ns / NS_PER_S), static_cast<long>(ns % NS_PER_S)}; }

}  // namespace

MonotonicInstant MonotonicInstant::now() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return {static_cast<std::int64_t>(now.tv_sec) * NS_PER_S + now.tv_nsec};
}

MonotonicInstant MonotonicInstant::in(int ms) noexcept { return {now().ns + std::int64_t{ms} * (NS_PER_S / 1000)}; }

timespec MonotonicInstant::asTimespec() const { return timespecOf(ns); }

void MonotonicInstant::sleepUntil() const noexcept {
    const timespec until = asTimespec();
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

timespec MonotonicInstant::left() const {
    const std::int64_t remaining = ns - now().ns;
    return timespecOf(remaining > 0 ? remaining : 0);
}

}  // namespace tsubahaki::timing
