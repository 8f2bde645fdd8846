#pragma once

#include <string>

#include "server/store/run_store.h"

namespace tsubahaki::testing {

// The runs the crash test's writer writes, each told from the others by its number: what the
// test expects to find of each one it was told was finished.
inline std::string writtenId(int i) { return "written-" + std::to_string(i); }

inline server::store::NewRun writtenRun(int i) {
    server::store::NewRun run;
    run.id = writtenId(i);
    run.tokenHash = "token-" + std::to_string(i);
    run.seed = static_cast<std::uint32_t>(i);
    run.gameVersion = "0.1.0";
    run.startedAtMs = i;
    return run;
}

// Answers of some kilobytes, so a commit takes long enough to be cut in its middle.
inline server::store::FinishedRun writtenResult(int i) {
    server::store::FinishedRun result;
    result.id = writtenId(i);
    result.pay = i * 10;
    result.live = true;
    result.answers.assign(16384 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(i));
    result.answersHash = "answers-" + std::to_string(i);
    result.finishedAtMs = 1000 + i;
    return result;
}

}  // namespace tsubahaki::testing
