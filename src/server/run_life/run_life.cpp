/*
 * Keeps a run's stage and works out when silence ends it. answered, resumed, mayFinish and mayName
 * hand back a refusal, or nothing when the step is allowed. finished, named and ended set the
 * stage unchecked, so the caller asks first. lapse only reports: the stage stays until ended is
 * called.
 */
#include "server/run_life/run_life.h"

#include <algorithm>

namespace tsubahaki::server::run_life {

RunLife::RunLife(std::int64_t startedMs, std::int64_t keyWaitLimitMs, std::int64_t shiftMs)
    : keyWaitLimitMs_(keyWaitLimitMs), shiftMs_(shiftMs), lastHeardMs_(startedMs) {}

std::optional<Refusal> RunLife::answered(std::int64_t nowMs, std::int64_t shiftMsPlayed) {
    if (stage_ != Stage::Playing) return Refusal{"run-over", "the run takes no more answers"};
    lastHeardMs_ = nowMs;
    shiftMsPlayed_ = shiftMsPlayed;
    dropDeadlineMs_.reset();
    return std::nullopt;
}

void RunLife::dropped(std::int64_t nowMs) {
    connected_ = false;
    if (stage_ != Stage::Playing || dropDeadlineMs_) return;
    // With a shift of 60000 ms, 45000 played, a key wait of 30000 and a drop at 100000, the
    // deadline is 145000. The floor of 0 keeps an overrun shift from shortening the key wait.
    const std::int64_t remaining = std::max<std::int64_t>(shiftMs_ - shiftMsPlayed_, 0);
    dropDeadlineMs_ = nowMs + remaining + keyWaitLimitMs_;
}

std::optional<Refusal> RunLife::resumed(bool tokenIsTheRuns, std::int64_t nowMs) {
    if (!tokenIsTheRuns) return Refusal{"bad-token", "the token is not the run's"};
    if (stage_ != Stage::Playing || lapse(nowMs) != Lapse::None) return Refusal{"run-over", "the run is over"};
    if (connected_) return Refusal{"run-over", "the run is played on another socket"};
    // The drop deadline stays set; only an answer or the result clears it.
    connected_ = true;
    return std::nullopt;
}

std::optional<Refusal> RunLife::mayFinish() const {
    if (stage_ != Stage::Playing) return Refusal{"run-over", "the run is over"};
    return std::nullopt;
}

void RunLife::finished(bool placed, std::int64_t nowMs) {
    stage_ = placed ? Stage::AwaitingName : Stage::Over;
    lastHeardMs_ = nowMs;
    dropDeadlineMs_.reset();
}

std::optional<Refusal> RunLife::mayName() const {
    if (stage_ != Stage::AwaitingName) return Refusal{"run-over", "the run takes no name"};
    return std::nullopt;
}

void RunLife::named() { stage_ = Stage::Over; }

void RunLife::ended() { stage_ = Stage::Over; }

std::int64_t RunLife::deadline() const {
    const std::int64_t keyWait = lastHeardMs_ + keyWaitLimitMs_;
    return dropDeadlineMs_ ? std::max(keyWait, *dropDeadlineMs_) : keyWait;
}

Lapse RunLife::lapse(std::int64_t nowMs) const {
    // The deadline itself is still in time; one millisecond later is not.
    if (stage_ == Stage::Over || nowMs <= deadline()) return Lapse::None;
    return stage_ == Stage::Playing ? Lapse::Abandoned : Lapse::KeptUnnamed;
}

}  // namespace tsubahaki::server::run_life
