#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include "replay/replay_format.h"
namespace tsubahaki::server::proof {
// The pace of a live run. The shift asks keyPressed exactly once a tick (then readKey when it
// said 1); outside the shift only key waits ask, and those are the player's own time. A tick is
// the game's work on it (the picture drawn and shown) and then its pause of 10 ms, so a real
// player's ticks take from 10 ms to a few more: TICK_MS at the fastest, SLOWEST_TICK_MS on a slow
// machine. Between any two shift answers i < j, arriving at a(i) and a(j) for ticks t(i), t(j):
// - faster than the game plays, a(j) - a(i) < TICK_MS * (t(j) - t(i)) - PACE_TOLERANCE_MS, is
//   answers computed ahead. An answer more than the tolerance ahead of the time since the shift's
//   first answer is for a tick that has not come yet: the run is refused at once (feed says so);
//   a burst ahead later in the shift marks the run not live.
// - slower than the slowest pace, a(j) - a(i) > SLOWEST_TICK_MS * (t(j) - t(i)) + PACE_TOLERANCE_MS,
//   is slow motion: the run is kept, marked not live. Half the game's pace is caught within a few
//   hundred ticks; a slow machine's is not.
// PACE_TOLERANCE_MS (1500 ms) is a link's jitter, the client's batching of at most 100 ms, a
// browser tab paused a moment. No answer for KEY_WAIT_LIMIT_MS while the run is open ends it as
// abandoned, so no key wait gives time to search the shift ahead.
inline constexpr std::int64_t PACE_TOLERANCE_MS = 1500;
inline constexpr std::int64_t KEY_WAIT_LIMIT_MS = 60000;
inline constexpr std::int32_t TICK_MS = 10;
inline constexpr std::int32_t SLOWEST_TICK_MS = 15;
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
    std::int64_t firstArrivalMs_ = 0;
    std::int64_t maxLag_ = 0;      // the latest arrival so far against ticks of TICK_MS
    std::int64_t minSlowLag_ = 0;  // the earliest so far against ticks of SLOWEST_TICK_MS
    std::int64_t leadMs_ = 0;      // the most the answers ran ahead of TICK_MS ticks
    std::int64_t behindMs_ = 0;    // the most they fell behind SLOWEST_TICK_MS ticks
    std::optional<std::string> refusal_;
};
}  // namespace tsubahaki::server::proof
