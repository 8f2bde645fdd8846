#pragma once

#include <cstdint>

#include "console/wait_listener.h"

namespace tsubahaki::console {

// A millisecond tick counter that wraps at 2^32, and a way to let time pass.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t tickCount() = 0;
    virtual void sleepMs(std::int32_t ms) = 0;
};

// The system's monotonic clock.
class SystemClock final : public Clock {
public:
    std::uint32_t tickCount() override;
    void sleepMs(std::int32_t ms) override;
};

// The game's clock: milliseconds since start and the pause built on them.
class GameClock {
public:
    explicit GameClock(Clock& clock, WaitListener* listener = nullptr);

    // Milliseconds since this clock was made; differences stay right across the wrap.
    std::int32_t clockMs();

    // Returns at the first reading more than n ms after the call's own first reading. Sleeps
    // between readings rather than spinning.
    void pauseMs(std::int32_t n);

    void setWaitListener(WaitListener* listener) { listener_ = listener; }

private:
    Clock& clock_;
    WaitListener* listener_;
    std::uint32_t clockStart_;
};

}  // namespace tsubahaki::console
