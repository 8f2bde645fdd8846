#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "recorded_shift.h"
#include "server_process.h"

namespace tsubahaki::bench::load {

struct LiveLoad {
    int players = 1000;
    int watchers = 10000;
    int seconds = 60;
    int threads = 4;
};

struct LiveFigures {
    // From a player's send of a batch to a watcher's receipt of it, over every watcher.
    double p50Ms = 0, p99Ms = 0, mostMs = 0;
    std::uint64_t delays = 0;
    // Watches of a run to its end: how many, how many ended with other answers than the
    // player's, how many answers those lacked or had wrong; and watches cut off before the end.
    std::uint64_t watches = 0, watchesWrong = 0, answersLost = 0, watchesCut = 0;
    std::uint64_t runsFinished = 0, runsLive = 0;
    std::map<std::string, std::uint64_t> refusals;  // by the server's error code
    std::uint64_t playerFailures = 0;
    double serverCores = 0, clientCores = 0;
    std::string loadBefore, loadAfter;
};

// Players stream the recorded shift at the game's pace for the given time, watchers follow
// them; returns what was measured.
LiveFigures driveLiveLoad(const LiveLoad& load, const ShiftKeys& keys, const ServerUnderTest& server);

}  // namespace tsubahaki::bench::load
