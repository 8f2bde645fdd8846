#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include "replay/replay_format.h"
namespace tsubahaki::server::proof {
// The pace of a live run. The shift plays a tick every 10 ms, and asks keyPressed exactly once a
// tick (then readKey when it said 1); outside the shift only key waits ask, and those are the
// player's own time. For each shift answer i, lag(i) = arrival(i) - 10 ms * tick(i):
// - a live run keeps max(lag) - min(lag) within PACE_TOLERANCE_MS (1500 ms: a link's jitter,
//   the client's batching of at most 100 ms, a browser tab paused a moment);
// - an answer whose tick lies more than PACE_TOLERANCE_MS ahead of the time since the shift's
//   first answer is for a tick that has not come yet: the run is refused at once (feed says so);
// - lag growing past the tolerance is slow motion: the run is kept, marked not live.
// No answer for KEY_WAIT_LIMIT_MS while the run is open ends it as abandoned, so no key wait
// gives time to search the shift ahead.
inline constexpr std::int64_t PACE_TOLERANCE_MS = 1500;
inline constexpr std::int64_t KEY_WAIT_LIMIT_MS = 60000;
inline constexpr std::int32_t TICK_MS = 10;
struct PaceVerdict { bool live = true; std::string reason; std::int64_t leadMs = 0; std::int64_t lagMs = 0; };
class PaceJudge {
public:
    // One answer as it arrived (ms on the caller's clock). Nothing, or the reason the run is
    // refused at once (an answer for a tick that has not come yet).
    std::optional<std::string> feed(replay::Answer answer, std::int64_t arrivedMs);
    PaceVerdict verdict() const;
    std::int32_t tick() const;            // shift ticks answered so far
    bool inShift() const;
    // The shift tick of the answer fed last, -1 outside the shift (verifyRun's tickOfAnswer).
    std::int32_t lastTick() const { return lastTick_; }
private:
    enum class Stage { BeforeShift, InShift, AfterShift };
    // The shift tick at which the game asked this answer, -1 outside it; moves the stage on.
    std::int32_t place(replay::Answer answer);
    void judge(std::int32_t tick, std::int64_t arrivedMs);

    Stage stage_ = Stage::BeforeShift;
    std::int32_t ticks_ = 0;
    bool keyAnnounced_ = false;
    std::int32_t lastTick_ = -1;
    bool paceSet_ = false;       // the shift's first answer has come
    std::int64_t firstLag_ = 0;  // lag(0): where the shift's pace was set
    std::int64_t firstArrivalMs_ = 0;
    std::int64_t minLag_ = 0;
    std::int64_t maxLag_ = 0;
    std::optional<std::string> refusal_;
};
}  // namespace tsubahaki::server::proof
