// Stands in for the proof library's judge until it is merged.
#include <algorithm>

#include "server/proof/pace_judge.h"

namespace tsubahaki::server::proof {

// Follows the run by its questions: each KeyPressed answer inside the shift is one tick, and
// ReadKey answers mark the waits around it.
std::optional<std::string> PaceJudge::feed(replay::Answer answer, std::int64_t arrivedMs) {
    if (answer.question == replay::Question::ReadKey) {
        // This ReadKey fetches the key the last tick announced, so it is no wait.
        if (keyAnnounced_) {
            keyAnnounced_ = false;
            return std::nullopt;
        }
        // Once the waits before the shift are used up, an unannounced ReadKey means the shift has
        // ended.
        if (waitsBeforeShift_ > 0) --waitsBeforeShift_;
        else shiftOver_ = true;
        return std::nullopt;
    }
    if (shiftOver_ || waitsBeforeShift_ > 0) return std::nullopt;
    keyAnnounced_ = answer.value != 0;
    if (ticks_ == 0) shiftStartMs_ = arrivedMs;
    // With a TICK_MS of 50, tick 10 arriving 420 ms after the first gives lead 80 and lag -80.
    const std::int64_t lead = std::int64_t{TICK_MS} * ticks_ - (arrivedMs - shiftStartMs_);
    const std::int64_t lag = arrivedMs - shiftStartMs_ - std::int64_t{TICK_MS} * ticks_;
    ++ticks_;
    maxLead_ = std::max(maxLead_, lead);
    minLag_ = std::min(minLag_, lag);
    maxLag_ = std::max(maxLag_, lag);
    if (lead > PACE_TOLERANCE_MS) return "answers came for ticks that have not come yet";
    return std::nullopt;
}

PaceVerdict PaceJudge::verdict() const {
    // Lag is judged as a spread: lags from -80 to 200 count as 280.
    PaceVerdict verdict{true, "", maxLead_, maxLag_ - minLag_};
    if (verdict.lagMs > PACE_TOLERANCE_MS) {
        verdict.live = false;
        verdict.reason = "the shift was played slower than the game's pace";
    }
    return verdict;
}

std::int32_t PaceJudge::tick() const { return ticks_; }
bool PaceJudge::inShift() const { return waitsBeforeShift_ == 0 && !shiftOver_; }

}  // namespace tsubahaki::server::proof
