#pragma once

#include <memory>
#include <optional>

#include "terminal/program/online_link.h"
#include "terminal/program/options.h"

namespace tsubahaki::terminal::program {

// What a run brings from a server: the run started there, or the run to watch.
struct OnlineParts {
    std::unique_ptr<OnlineRun> run;
    std::optional<WatchedRun> watched;
};

// --server: the run started with the server; none, said in one line, when the server cannot be
// reached or refuses, and the run is played offline.
std::unique_ptr<OnlineRun> startOnline(const Options& options, OnlineLink* online);

// --watch URL/ID: the run to watch; none, said in one line, when it cannot be watched.
std::optional<WatchedRun> startWatching(const Options& options, OnlineLink* online);

// --watch URL: one line per live run, then the status; --submit: the upload and its place.
int listLiveRuns(const Options& options, OnlineLink& online);
int submitReplay(const Options& options, OnlineLink* online);

// Whether --watch names one run (URL/ID) rather than the server's list; false, said, when the
// address is no server's.
bool watchesOneRun(const Options& options, OnlineLink* online, bool& refused);

}  // namespace tsubahaki::terminal::program
