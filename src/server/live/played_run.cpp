/*
 * Takes a player's answers into a run, within the replay size limit and at a pace the judge
 * accepts, and tells when the run has waited too long. PlayedRun's methods take no lock
 * themselves: the caller holds the run's mutex around them. PlayedRuns locks its map within each
 * call and gives out shared pointers, so a removed run lives on for those who still hold it.
 */
#include "server/live/played_run.h"

#include <algorithm>

#include "game/shift_state.h"

namespace tsubahaki::server::live {
namespace {

// A replay's records take at most two bytes an answer; a run is held to what a replay may be.
constexpr std::size_t MOST_RECORD_BYTES = 2;
constexpr std::int64_t SHIFT_MS = std::int64_t{game::SHIFT_TICKS} * proof::TICK_MS;

}  // namespace

std::optional<Refusal> PlayedRun::feed(std::span<const replay::Answer> answers, std::int64_t nowMs) {
    if (state != State::Playing) return Refusal{"run-over", "the run takes no more answers"};
    // The whole batch is counted at its largest size before any of it is judged, so a batch that
    // would not fit adds nothing to the run.
    if (recordBytes_ + answers.size() * MOST_RECORD_BYTES > replay::MAX_REPLAY_BYTES)
        return Refusal{"too-large", "the run holds more answers than a replay may"};
    for (const auto& answer : answers) {
        if (auto refused = judge_.feed(answer, nowMs)) return Refusal{"ahead", *refused};
        answers_.push_back(answer);
    }
    recordBytes_ += answers.size() * MOST_RECORD_BYTES;
    lastAnswerMs_ = nowMs;
    return std::nullopt;
}

void PlayedRun::detach(std::int64_t nowMs) { detachedAtMs_ = nowMs; }

bool PlayedRun::expired(std::int64_t nowMs) const {
    if (nowMs - lastAnswerMs_ > proof::KEY_WAIT_LIMIT_MS) return true;
    if (!detachedAtMs_ || state != State::Playing) return false;
    const std::int64_t remaining = SHIFT_MS - std::int64_t{proof::TICK_MS} * judge_.tick();
    return nowMs - *detachedAtMs_ > std::max<std::int64_t>(remaining, 0) + proof::KEY_WAIT_LIMIT_MS;
}

void PlayedRuns::add(std::shared_ptr<PlayedRun> run) {
    std::lock_guard lock(mutex_);
    // The key is read before the assignment empties the pointer, since std::move alone moves
    // nothing. A run already under this id is replaced.
    runs_[run->info.id] = std::move(run);
}

std::shared_ptr<PlayedRun> PlayedRuns::find(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const auto found = runs_.find(id);
    return found == runs_.end() ? nullptr : found->second;
}

void PlayedRuns::remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    runs_.erase(id);
}

std::size_t PlayedRuns::size() const {
    std::lock_guard lock(mutex_);
    return runs_.size();
}

std::vector<std::shared_ptr<PlayedRun>> PlayedRuns::all() const {
    std::lock_guard lock(mutex_);
    // A snapshot, so the caller can go through the runs, and remove some, without holding the
    // map's lock.
    std::vector<std::shared_ptr<PlayedRun>> runs;
    for (const auto& [id, run] : runs_) runs.push_back(run);
    return runs;
}

}  // namespace tsubahaki::server::live
