#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "timing/clock.h"
#include "timing/wait_listener.h"

namespace tsubahaki::page {

// The clock of a run watched as it is played: while the watcher catches up on the answers played
// before it came (or that piled up while it fell behind), time passes only by sleeping, as in a
// replay played at once; otherwise it is the page's clock, read on from where the catching up left
// it, so the game's ticks go on in step.
class CatchUpClock final : public timing::Clock {
public:
    using CatchingUp = std::function<bool()>;
    CatchUpClock(std::unique_ptr<timing::Clock> paced, CatchingUp catchingUp)
        : paced_(std::move(paced)), catchingUp_(std::move(catchingUp)) {}

    std::uint32_t tickCount() override;
    void sleepUntil(std::uint32_t tick) override;
    timing::MonotonicInstant instantOf(std::uint32_t tick) override;

private:
    // True while catching up; each change of mode carries the reading over, so no tick is lost or
    // repeated.
    bool instant();

    std::unique_ptr<timing::Clock> paced_;
    CatchingUp catchingUp_;
    bool instant_ = true;
    std::uint32_t instantTick_ = 0;
    std::uint32_t offset_ = 0;  // this clock's ticks less the paced clock's, once caught up
};

// Tells the waits on to the presenter only once the run has caught up: nothing of the catching up
// is shown, so the picture jumps straight to the player's. A key wait the catching up ended in is
// shown once the run waits there for the player.
class QuietWhileCatchingUp final : public timing::WaitListener {
public:
    QuietWhileCatchingUp(timing::WaitListener& presenter, CatchUpClock::CatchingUp catchingUp)
        : presenter_(presenter), catchingUp_(std::move(catchingUp)) {}

    void aboutToWait(timing::Wait wait) override {
        unshown_ = catchingUp_();
        if (!unshown_) presenter_.aboutToWait(wait);
    }
    void stillWaiting(timing::Wait wait) override {
        if (catchingUp_()) return;
        if (unshown_) presenter_.aboutToWait(wait);
        else presenter_.stillWaiting(wait);
        unshown_ = false;
    }
    void whilePausing(timing::MonotonicInstant end) override {
        if (!catchingUp_()) presenter_.whilePausing(end);
    }

private:
    timing::WaitListener& presenter_;
    CatchUpClock::CatchingUp catchingUp_;
    bool unshown_ = false;  // the wait on now began while catching up
};

}  // namespace tsubahaki::page
