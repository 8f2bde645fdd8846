#pragma once

#include <memory>

#include "timing/clock.h"
#include "web/page.h"

namespace tsubahaki::web {

// The page's own clock: the monotonic clock (the page's performance.now()) as it read when the
// browser last handed the game its turn, in whole milliseconds. The game's code between two waits
// takes no time on it, as the terminal game's drawing, well inside a millisecond, takes none on
// its millisecond clock; a tick's drawing and showing, longer in a browser, then stay inside the
// tick instead of lengthening it. Sleeps go to the absolute instant the clock reaches the tick.
class TurnClock final : public timing::Clock {
public:
    explicit TurnClock(Page& page) : page_(page) {}

    std::uint32_t tickCount() override { return static_cast<std::uint32_t>(turnMs()); }
    void sleepUntil(std::uint32_t tick) override {
        if (static_cast<std::int32_t>(tick - tickCount()) > 0) page_.sleepUntil(instantOf(tick));
    }
    timing::MonotonicInstant instantOf(std::uint32_t tick) override {
        const std::int64_t nowMs = turnMs();
        const auto ahead = static_cast<std::int32_t>(tick - static_cast<std::uint32_t>(nowMs));
        return {(nowMs + ahead) * NS_PER_MS};
    }

private:
    static constexpr std::int64_t NS_PER_MS = 1'000'000;
    std::int64_t turnMs() const { return page_.turnBegan().ns / NS_PER_MS; }

    Page& page_;
};

// A clock that reads another (one paced for a replay) and sleeps on the page: the browser runs on while the game waits, and the sleep ends at the absolute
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
