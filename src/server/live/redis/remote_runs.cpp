/*
 * Turns messages and stored runs from other instances into the events the watchers here still
 * lack. Each run keeps a count of the answers handed on: a message that overlaps it is trimmed to
 * its new part, and one that starts past it asks for the run's keys, whose content then comes in
 * through caughtUp. Ending a run moves its id from the live map to the ended one, so later copies
 * of it are ignored until the id is forgotten.
 */
#include "server/live/redis/remote_runs.h"

namespace tsubahaki::server::live::redis {

namespace {

// How long an ended run's late echoes (its player's instance writing it again after a
// reconnect) are recognised: longer than its keys live.
constexpr std::int64_t ENDED_REMEMBERED_MS = 15 * 60 * 1000;

BusEvent answersEvent(const std::string& id, std::vector<replay::Answer> answers) {
    BusEvent event{BusEvent::Kind::Answers, {}, std::move(answers), {}};
    event.run.id = id;
    return event;
}

}  // namespace

RemoteRuns::Taken RemoteRuns::take(const WireEvent& wire, std::int64_t nowMs) {
    const std::string& id = wire.event.run.id;
    if (wire.origin == self_ || ended_.contains(id)) return {};
    const auto found = runs_.find(id);
    if (wire.event.kind == BusEvent::Kind::Started) {
        if (found != runs_.end()) return {};
        runs_[id] = {0, nowMs};
        return {{wire.event}, false};
    }
    // With 40 answers delivered, a message from offset 50 shows that 40 to 49 were missed; an
    // unknown run was missed from its start. An end is checked alike, so it cannot overtake
    // answers.
    if (found == runs_.end() || wire.offset > found->second.delivered) return {{}, true};
    found->second.heardMs = nowMs;
    if (wire.event.kind == BusEvent::Kind::Answers) return {fresh(id, wire.event.answers, wire.offset), false};
    return {{ended(id, wire.event.end, nowMs)}, false};
}

// The answers from offset on, less those the watchers here have had.
std::vector<BusEvent> RemoteRuns::fresh(const std::string& id, const std::vector<replay::Answer>& answers,
                                        std::size_t offset) {
    Run& run = runs_.at(id);
    const std::size_t end = offset + answers.size();
    if (end <= run.delivered) return {};
    // With 40 delivered, 15 answers from offset 30 reach 45: the first 10 are skipped and 5 handed
    // on. The subtraction needs offset to be at most delivered, which take checks and caughtUp
    // meets with 0.
    std::vector<replay::Answer> unseen(answers.begin() + static_cast<std::ptrdiff_t>(run.delivered - offset),
                                       answers.end());
    run.delivered = end;
    return {answersEvent(id, std::move(unseen))};
}

BusEvent RemoteRuns::ended(const std::string& id, RunEnd end, std::int64_t nowMs) {
    runs_.erase(id);
    ended_[id] = nowMs;
    BusEvent event{BusEvent::Kind::Ended, {}, {}, end};
    event.run.id = id;
    return event;
}

std::vector<BusEvent> RemoteRuns::caughtUp(const std::string& id, const Stored& stored, std::int64_t nowMs) {
    if (ended_.contains(id)) return {};
    std::vector<BusEvent> events;
    if (!runs_.contains(id)) {
        // Without its start the run cannot be announced, so its answers are held back too.
        if (!stored.info) return {};
        RunInfo info = *stored.info;
        info.id = id;
        events.push_back({BusEvent::Kind::Started, info, {}, {}});
        runs_[id] = {0, nowMs};
    }
    runs_[id].heardMs = nowMs;
    for (auto& event : fresh(id, stored.answers, 0)) events.push_back(std::move(event));
    if (stored.end) events.push_back(ended(id, *stored.end, nowMs));
    return events;
}

std::vector<BusEvent> RemoteRuns::silent(std::int64_t nowMs, std::int64_t limitMs) {
    // Collected first, because ended() erases from the map this loop walks.
    std::vector<std::string> gone;
    for (const auto& [id, run] : runs_)
        if (nowMs - run.heardMs > limitMs) gone.push_back(id);
    std::vector<BusEvent> events;
    for (const auto& id : gone) events.push_back(ended(id, {Outcome::Abandoned, 0}, nowMs));
    std::erase_if(ended_, [nowMs](const auto& entry) { return nowMs - entry.second > ENDED_REMEMBERED_MS; });
    return events;
}

void RemoteRuns::heardAll(std::int64_t nowMs) {
    for (auto& [id, run] : runs_) run.heardMs = nowMs;
}

std::vector<std::string> RemoteRuns::known() const {
    std::vector<std::string> ids;
    for (const auto& [id, run] : runs_) ids.push_back(id);
    return ids;
}

}  // namespace tsubahaki::server::live::redis
