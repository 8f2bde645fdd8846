#include <windows.h>

#include "timing/monotonic_instant.h"

namespace tsubahaki::timing {
namespace {

constexpr std::int64_t NS_PER_S = 1'000'000'000;
constexpr std::int64_t NS_PER_MS = 1'000'000;

timespec timespecOf(std::int64_t ns) { return timespec{static_cast<time_t>(ns / NS_PER_S), static_cast<long>(ns % NS_PER_S)}; }

// The performance counter's rate, fixed at boot. The plain tick count moves in steps of the
// system timer (15.6 ms unless someone asks for finer), which would stretch a 10 ms tick to 16.
std::int64_t counterFrequency() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER rate{};
        QueryPerformanceFrequency(&rate);  // never fails on XP and later
        return static_cast<std::int64_t>(rate.QuadPart);
    }();
    return frequency;
}

}  // namespace

MonotonicInstant MonotonicInstant::now() noexcept {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const std::int64_t frequency = counterFrequency();
    const std::int64_t whole = counter.QuadPart / frequency;
    const std::int64_t part = counter.QuadPart % frequency;
    return {whole * NS_PER_S + part * NS_PER_S / frequency};
}

MonotonicInstant MonotonicInstant::in(int ms) noexcept { return {now().ns + std::int64_t{ms} * NS_PER_MS}; }

timespec MonotonicInstant::asTimespec() const { return timespecOf(ns); }

// Sleep takes whole milliseconds and wakes on the system timer's step, late by up to a step:
// it sleeps while more than a step is left and yields the processor for the rest, so the wait
// ends on the instant without the busy loop taking the core.
void MonotonicInstant::sleepUntil() const noexcept {
    constexpr std::int64_t TIMER_STEP_NS = 16 * NS_PER_MS;
    for (std::int64_t left = ns - now().ns; left > 0; left = ns - now().ns) {
        Sleep(left > TIMER_STEP_NS ? static_cast<DWORD>((left - TIMER_STEP_NS) / NS_PER_MS) : 0);
    }
}

timespec MonotonicInstant::left() const {
    const std::int64_t remaining = ns - now().ns;
    return timespecOf(remaining > 0 ? remaining : 0);
}

}  // namespace tsubahaki::timing
