#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/live/redis/bus_wire.h"

namespace tsubahaki::server::live::redis {

// The runs other instances play, as this one has handed them to its watchers: how many answers
// each has had, so a message repeated is not shown twice and one missed (the connection lost,
// this instance started late) is noticed and read back from the run's keys. Not thread-safe.
class RemoteRuns {
public:
    explicit RemoteRuns(std::string self) : self_(std::move(self)) {}

    struct Taken {
        std::vector<BusEvent> deliver;
        bool readKeys = false;  // the message shows a gap: the run is to be read whole
    };
    Taken take(const WireEvent& wire, std::int64_t nowMs);

    // A run as its keys hold it: what of it the watchers here have not had yet.
    struct Stored {
        std::optional<RunInfo> info;
        std::vector<replay::Answer> answers;
        std::optional<RunEnd> end;
    };
    std::vector<BusEvent> caughtUp(const std::string& id, const Stored& stored, std::int64_t nowMs);

    // The runs nothing was heard of for longer than limitMs, ended here as abandoned: the
    // instance that played them is gone.
    std::vector<BusEvent> silent(std::int64_t nowMs, std::int64_t limitMs);
    // Every run heard of now: the time without a connection does not count as silence.
    void heardAll(std::int64_t nowMs);
    std::vector<std::string> known() const;

private:
    struct Run {
        std::size_t delivered = 0;
        std::int64_t heardMs = 0;
    };
    std::vector<BusEvent> fresh(const std::string& id, const std::vector<replay::Answer>& answers, std::size_t offset);
    BusEvent ended(const std::string& id, RunEnd end, std::int64_t nowMs);

    std::string self_;
    std::map<std::string, Run> runs_;
    std::map<std::string, std::int64_t> ended_;  // runs ended here lately, whose echoes are ignored
};

}  // namespace tsubahaki::server::live::redis
