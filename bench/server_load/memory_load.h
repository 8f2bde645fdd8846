#pragma once

#include <cstdint>
#include <string>

#include "recorded_shift.h"
#include "server_process.h"

namespace tsubahaki::bench::load {

struct MemoryLoad {
    int runs = 100;
    int watchers = 10000;
    int threads = 4;
};

struct MemoryFigures {
    int runsHeld = 0;
    int watching = 0;  // connected and past the first frame when the second sample was read
    std::int64_t residentWithoutKb = 0, residentWithKb = 0;
    std::string loadBefore, loadAfter;
};

// The server's memory a watcher, alone: players start runs, send the first second of answers
// and then hold them open, so nothing the runs keep grows; the resident set is read with those
// runs only, and again once every watcher follows one of them.
MemoryFigures measureWatcherMemory(const MemoryLoad& load, const ShiftKeys& keys, const ServerUnderTest& server);

}  // namespace tsubahaki::bench::load
