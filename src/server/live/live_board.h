#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/live/bus.h"
#include "server/live/watched_run.h"

namespace tsubahaki::server::live {

// Every run being played now, on this instance or another, as the bus tells of them. A run
// leaves the board when it ends; its watchers keep their copy to the end.
class LiveBoard {
public:
    explicit LiveBoard(Bus& bus);

    std::shared_ptr<WatchedRun> find(const std::string& id) const;
    // The listed runs, the oldest first.
    std::vector<std::shared_ptr<WatchedRun>> listed() const;

private:
    void take(const BusEvent& event);

    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<WatchedRun>> runs_;
};

}  // namespace tsubahaki::server::live
