/*
 * Keeps a map of the runs in play from the bus's events: a start adds a run, answers are appended
 * to it, an end closes it and takes it off the map. Lookups give out shared pointers, so a run
 * outlives its removal for whoever holds it. The mutex covers the map alone; append and end are
 * called outside it.
 */
#include "server/live/live_board.h"

#include <algorithm>

namespace tsubahaki::server::live {

LiveBoard::LiveBoard(Bus& bus) {
    // The handler holds this and Bus has no unsubscribe, so the board must outlive the bus's last
    // delivery.
    bus.subscribe([this](const BusEvent& event) { take(event); });
}

void LiveBoard::take(const BusEvent& event) {
    if (event.kind == BusEvent::Kind::Started) {
        std::lock_guard lock(mutex_);
        // emplace leaves a run already on the board untouched, so a start heard twice does not
        // wipe its answers.
        runs_.emplace(event.run.id, std::make_shared<WatchedRun>(event.run));
        return;
    }
    const auto run = find(event.run.id);
    if (!run) return;
    if (event.kind == BusEvent::Kind::Answers) {
        run->append(event.answers);
        return;
    }
    run->end(event.end);
    std::lock_guard lock(mutex_);
    runs_.erase(event.run.id);
}

std::shared_ptr<WatchedRun> LiveBoard::find(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const auto found = runs_.find(id);
    return found == runs_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<WatchedRun>> LiveBoard::listed() const {
    std::vector<std::shared_ptr<WatchedRun>> runs;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, run] : runs_)
            if (run->info().listed) runs.push_back(run);
    }
    std::sort(runs.begin(), runs.end(),
              [](const auto& a, const auto& b) { return a->info().startedAtMs < b->info().startedAtMs; });
    return runs;
}

}  // namespace tsubahaki::server::live
