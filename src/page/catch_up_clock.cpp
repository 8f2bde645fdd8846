#include "page/catch_up_clock.h"

namespace tsubahaki::page {

bool CatchUpClock::instant() {
    const bool catchingUp = catchingUp_();
    if (catchingUp && !instant_) instantTick_ = paced_->tickCount() + offset_;
    if (!catchingUp && instant_) offset_ = instantTick_ - paced_->tickCount();
    instant_ = catchingUp;
    return instant_;
}

std::uint32_t CatchUpClock::tickCount() {
    if (instant()) return instantTick_;
    return paced_->tickCount() + offset_;
}

void CatchUpClock::sleepUntil(std::uint32_t tick) {
    if (!instant()) {
        paced_->sleepUntil(tick - offset_);
        return;
    }
    if (static_cast<std::int32_t>(tick - instantTick_) > 0) instantTick_ = tick;
}

timing::MonotonicInstant CatchUpClock::instantOf(std::uint32_t tick) {
    if (instant()) return timing::MonotonicInstant::now();
    return paced_->instantOf(tick - offset_);
}

}  // namespace tsubahaki::page
