/*
 * Judges whether a run's answers arrive at the speed of the game. Each answer is first placed:
 * within the shift it gets a tick, outside it is not timed. A placed answer's arrival is then
 * compared with the time its tick is due, counted from the first timed arrival. One that comes too
 * early refuses the run at once and for good, while drift is weighed in the verdict from the
 * spread of the lags.
 */
#include "server/proof/pace_judge.h"

#include <algorithm>

#include "game/shift_state.h"

namespace tsubahaki::server::proof {
namespace {

constexpr std::int32_t OUTSIDE_THE_SHIFT = -1;

std::string aheadReason(std::int32_t tick, std::int64_t sinceStartMs) {
    return "answers for ticks that have not come yet: tick " + std::to_string(tick) + " arrived " +
           std::to_string(sinceStartMs) + " ms into the shift";
}

}  // namespace

std::int32_t PaceJudge::place(replay::Answer answer) {
    // Read before it is overwritten: a key reported as pressed means that the next answer belongs
    // to the same tick, hence ticks_ - 1 below.
    const bool announced = keyAnnounced_;
    keyAnnounced_ = answer.question == replay::Question::KeyPressed && answer.value != 0;
    if (answer.question == replay::Question::KeyPressed) {
        if (stage_ == Stage::BeforeShift) stage_ = Stage::InShift;
        if (stage_ != Stage::InShift) return OUTSIDE_THE_SHIFT;
        const std::int32_t tick = ticks_++;
        return tick;
    }
    if (stage_ == Stage::InShift && announced) return ticks_ - 1;
    // A key wait: the shift is over once one follows it (the ending's), or not yet begun.
    if (stage_ == Stage::InShift) stage_ = Stage::AfterShift;
    return OUTSIDE_THE_SHIFT;
}

void PaceJudge::judge(std::int32_t tick, std::int64_t arrivedMs) {
    const std::int64_t lag = arrivedMs - std::int64_t{TICK_MS} * tick;
    if (!paceSet_) {
        // The first timed answer sets the pace: lead and lag are both measured from its lag.
        paceSet_ = true;
        firstArrivalMs_ = arrivedMs;
        firstLag_ = minLag_ = maxLag_ = lag;
    }
    minLag_ = std::min(minLag_, lag);
    maxLag_ = std::max(maxLag_, lag);
    const std::int64_t sinceStart = arrivedMs - firstArrivalMs_;
    if (std::int64_t{TICK_MS} * tick - sinceStart > PACE_TOLERANCE_MS && !refusal_) {
        refusal_ = aheadReason(tick, sinceStart);
    }
}

std::optional<std::string> PaceJudge::feed(replay::Answer answer, std::int64_t arrivedMs) {
    if (refusal_) return refusal_;
    lastTick_ = place(answer);
    if (lastTick_ != OUTSIDE_THE_SHIFT) judge(lastTick_, arrivedMs);
    // The game's shift has no more ticks than this; what comes after is the ending's.
    if (ticks_ == game::SHIFT_TICKS && !keyAnnounced_) stage_ = Stage::AfterShift;
    return refusal_;
}

PaceVerdict PaceJudge::verdict() const {
    PaceVerdict verdict;
    // Lags of 100, 60 and 180 ms give a lead of 40 and a lag of 80; their sum, 120, is the spread
    // held against the tolerance.
    verdict.leadMs = firstLag_ - minLag_;
    verdict.lagMs = maxLag_ - firstLag_;
    if (refusal_) {
        verdict.live = false;
        verdict.reason = *refusal_;
    } else if (maxLag_ - minLag_ > PACE_TOLERANCE_MS) {
        verdict.live = false;
        verdict.reason = "slow motion: the shift's answers drifted " + std::to_string(maxLag_ - minLag_) +
                         " ms from the game's pace, past the " + std::to_string(PACE_TOLERANCE_MS) + " ms allowed";
    }
    return verdict;
}

std::int32_t PaceJudge::tick() const { return ticks_; }

bool PaceJudge::inShift() const { return stage_ == Stage::InShift; }

}  // namespace tsubahaki::server::proof
