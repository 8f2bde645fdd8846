/*
 * Holds each run whole until its end is written, and works out what is owed from two marks,
 * announced for the start and written for the number of answers. pending copies the debt and
 * changes nothing; written moves the marks once the caller knows the work arrived, so what take
 * adds in between stays owed.
 */
#include "server/live/redis/outbox.h"

#include <algorithm>

namespace tsubahaki::server::live::redis {

void Outbox::take(const BusEvent& event) {
    if (event.kind == BusEvent::Kind::Started) {
        runs_[event.run.id].info = event.run;
        return;
    }
    if (event.kind == BusEvent::Kind::Ended) {
        runs_[event.run.id].end = event.end;
        return;
    }
    const auto found = runs_.find(event.run.id);
    // An end may create a run's entry, but answers do not: those of an unknown run, or of one
    // already ended, are dropped.
    if (found == runs_.end() || found->second.end) return;
    auto& answers = found->second.answers;
    answers.insert(answers.end(), event.answers.begin(), event.answers.end());
}

bool Outbox::owes(const Run& run) {
    // An end still held is always unwritten, since written erases the run along with it.
    return (run.info && !run.announced) || run.written < run.answers.size() || run.end;
}

bool Outbox::owing() const {
    for (const auto& [id, run] : runs_)
        if (owes(run)) return true;
    return false;
}

std::vector<Outbox::Work> Outbox::pending() const {
    std::vector<Work> work;
    for (const auto& [id, run] : runs_) {
        if (!owes(run)) continue;
        // With 10 answers held and 7 written, the work has offset 7 and three answers, and written
        // then moves the mark to 7 + 3 = 10.
        Work owed{id, run.announced ? std::nullopt : run.info, static_cast<std::uint32_t>(run.written), {}, run.end};
        owed.answers.assign(run.answers.begin() + static_cast<std::ptrdiff_t>(run.written), run.answers.end());
        work.push_back(std::move(owed));
    }
    return work;
}

void Outbox::written(const Work& work) {
    const auto found = runs_.find(work.id);
    if (found == runs_.end()) return;
    Run& run = found->second;
    if (work.end) {
        runs_.erase(found);
        return;
    }
    if (work.start) run.announced = true;
    run.written = std::max(run.written, work.offset + work.answers.size());
}

void Outbox::owedAgain() {
    for (auto& [id, run] : runs_) {
        run.announced = false;
        run.written = 0;
    }
}

}  // namespace tsubahaki::server::live::redis
