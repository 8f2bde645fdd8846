#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/live/bus.h"

namespace tsubahaki::server::live::redis {

// What this instance still owes Redis of the runs it plays: each run's start, all its answers
// and its end, with how much of it Redis is known to hold. A write lost with the connection is
// owed again, and after a reconnect everything is (a Redis that restarted holds nothing), so
// the other instances' watchers get the whole run back, not a run with a hole. Not thread-safe.
class Outbox {
public:
    // One run's debt: its start if unwritten, its answers from offset on, its end if it has one.
    struct Work {
        std::string id;
        std::optional<RunInfo> start;
        std::uint32_t offset = 0;
        std::vector<replay::Answer> answers;
        std::optional<RunEnd> end;
    };

    void take(const BusEvent& event);
    std::vector<Work> pending() const;
    // Redis holds what work carried; a run whose end it held is settled.
    void written(const Work& work);
    // Redis may have lost it all.
    void owedAgain();
    bool owing() const;

private:
    struct Run {
        std::optional<RunInfo> info;  // nothing for a run only ended here (abandoned at start-up)
        bool announced = false;
        std::vector<replay::Answer> answers;
        std::size_t written = 0;
        std::optional<RunEnd> end;
    };
    static bool owes(const Run& run);

    std::map<std::string, Run> runs_;
};

}  // namespace tsubahaki::server::live::redis
