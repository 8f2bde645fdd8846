#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "page/page.h"
#include "timing/clock.h"

namespace tsubahaki::page {

// What the viewer of a replay on the page has asked for: a pause, steps of a tick, a tick to go
// to, a pace. The page sets it between the game's waits; the replay's clock reads it at each.
struct ReplayCommands {
    bool paused = false;
    std::uint32_t steps = 0;              // ticks to play, one at a time, while paused
    std::optional<std::uint64_t> seekTo;  // a tick to play to unseen, and pause there
    double speed = 1;                     // times the game's pace; 0 plays at once
    std::uint64_t changes = 0;            // counts every command, so a wait knows one came

    void pause();
    void resume();
    void step();
    void seek(std::uint64_t tick);
    void setSpeed(double times);
    // While a seek plays on unseen: the picture is shown once it holds there.
    bool seeking() const { return seekTo.has_value(); }
};

// The clock of a replay the viewer steers. Its time passes by the game's sleeps alone, as a replay
// played at once, whatever the pace it is shown at: so the picture at a tick is the same however
// the replay got there, played, stepped or sought. A tick is one of the game's pauses (one of the
// shift's ticks, or the lingering at a key wait); the pace waits on the page between them, from
// an instant set afresh at every command, and holds when paused, showing the picture.
class ControlledReplayClock final : public timing::Clock {
public:
    using Show = std::function<void()>;
    ControlledReplayClock(Page& page, ReplayCommands& commands, Show show)
        : page_(page), commands_(commands), show_(std::move(show)) {}

    std::uint32_t tickCount() override { return now_; }
    void sleepUntil(std::uint32_t tick) override;
    timing::MonotonicInstant instantOf(std::uint32_t tick) override;

    // The pauses played out so far: where the replay stands.
    std::uint64_t ticks() const { return ticks_; }

    // How late the page may wake the replay and still count from when it was due.
    static constexpr std::int64_t LATE_LIMIT_NS = 10'000'000;

private:
    // True when the pause may end now; false once it has waited for the viewer or its pace.
    bool passes(std::uint32_t tick);
    void hold();
    bool paced(std::uint32_t tick);
    void anchor(std::uint32_t gameTick);
    std::int64_t dueNs(std::uint32_t tick) const;

    Page& page_;
    ReplayCommands& commands_;
    Show show_;
    std::uint32_t now_ = 0;
    std::uint64_t ticks_ = 0;
    std::uint64_t seenChanges_ = ~std::uint64_t{0};  // none seen: the pace is set at the first pause
    std::int64_t anchorNs_ = 0;                      // the page's instant at which the clock read anchorTick_
    std::uint32_t anchorTick_ = 0;
};

}  // namespace tsubahaki::page
