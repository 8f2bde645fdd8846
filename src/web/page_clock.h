#pragma once

#include <memory>

#include "timing/clock.h"
#include "web/page.h"

namespace tsubahaki::web {

// A clock that reads another (the system's monotonic clock, or one paced for a replay) and sleeps
// on the page: the browser runs on while the game waits, and the sleep ends at the absolute
// instant the reading clock reaches the tick.
class PageClock final : public timing::Clock {
public:
    PageClock(std::unique_ptr<timing::Clock> reading, Page& page) : reading_(std::move(reading)), page_(page) {}

    std::uint32_t tickCount() override { return reading_->tickCount(); }
    void sleepUntil(std::uint32_t tick) override {
        if (static_cast<std::int32_t>(tick - reading_->tickCount()) <= 0) return;
        page_.sleepUntil(reading_->instantOf(tick));
    }
    timing::MonotonicInstant instantOf(std::uint32_t tick) override { return reading_->instantOf(tick); }

private:
    std::unique_ptr<timing::Clock> reading_;
    Page& page_;
};

}  // namespace tsubahaki::web
