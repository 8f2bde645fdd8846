#pragma once

#include <memory>

#include "page/page.h"
#include "timing/clock.h"

namespace tsubahaki::page {

// The page's own clock, in whole milliseconds of the monotonic clock (the page's
// performance.now()): it reads the instant the game's turn began, so the game's code between two
// waits takes no time on it, as the terminal game's drawing, well inside a millisecond, takes none
// on its millisecond clock; a tick's drawing and showing, longer in a browser, stay inside the
// tick instead of lengthening it. A turn that follows a sleep began when the sleep was due: a page
// that wakes the game a little late (a busy browser's timers do, by a millisecond or a few) then
// has the lateness taken back from the next sleep, which still ends at its absolute instant, and
// the pace holds. Woken later than a tick after (a stalled page, a tab in the background), the
// game goes on from then rather than racing through the ticks it missed.
class TurnClock final : public timing::Clock {
public:
    explicit TurnClock(Page& page) : page_(page) {}

    std::uint32_t tickCount() override { return static_cast<std::uint32_t>(turnNs() / NS_PER_MS); }
    void sleepUntil(std::uint32_t tick) override;
    timing::MonotonicInstant instantOf(std::uint32_t tick) override;

    // How late a wake-up may come and still count from when it was due.
    static constexpr std::int64_t CATCH_UP_LIMIT_NS = 10'000'000;

private:
    static constexpr std::int64_t NS_PER_MS = 1'000'000;
    // The current turn's beginning; a turn the clock did not sleep into (after a key wait, the
    // name) began when the page says.
    std::int64_t turnNs();

    Page& page_;
    std::int64_t turnNs_ = 0;
    std::int64_t pageTurnNs_ = -1;  // the page's turn the clock last saw
};

// A clock that reads another (one paced for a replay) and sleeps on the page: the browser runs on
// while the game waits, and the sleep ends at the absolute instant the reading clock reaches the
// tick.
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

}  // namespace tsubahaki::page
