#pragma once

#include <cstdint>

#include "timing/monotonic_instant.h"
#include "timing/wait_listener.h"

namespace tsubahaki::timing {

// A millisecond tick counter that wraps at 2^32, and a way to let time pass.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t tickCount() = 0;
    // Sleeps until the instant at which tickCount() first reads tick, and returns at once when
    // that instant has passed. May wake early (a signal): callers read the clock again.
    virtual void sleepUntil(std::uint32_t tick) = 0;
    // The real instant at which tickCount() first reads tick (within 2^31 ticks of now, in
    // either direction): how long a pause on this clock lasts for whoever waits beside it.
    virtual MonotonicInstant instantOf(std::uint32_t tick) = 0;
};

// The system's monotonic clock, in whole milliseconds.
class SystemClock final : public Clock {
public:
    std::uint32_t tickCount() override;
    void sleepUntil(std::uint32_t tick) override;
    MonotonicInstant instantOf(std::uint32_t tick) override;
};

// The game's clock: milliseconds since start and the pause built on them.
class GameClock {
public:
    explicit GameClock(Clock& clock, WaitListener* listener = nullptr);

    // Milliseconds since this clock was made; differences stay right across the wrap.
    std::int32_t clockMs();

    // Returns at the first reading more than n ms after the call's own first reading. The
    // listener presents in between, and the sleep goes to an absolute instant, so presenting
    // and waking late do not lengthen the pause. The listener hears of the pause's end as the
    // real instant this clock reaches it.
    void pauseMs(std::int32_t n);

    void setWaitListener(WaitListener* listener) { listener_ = listener; }

private:
    Clock& clock_;
    WaitListener* listener_;
    std::uint32_t clockStart_;
};

}  // namespace tsubahaki::timing
