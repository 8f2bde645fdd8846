#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "replay/replay_format.h"
#include "server/live/run_info.h"
#include "server/proof/pace_judge.h"
#include "server/run_life/run_life.h"

namespace tsubahaki::server::live {

using run_life::Refusal;

// A run being played on this instance, as its player's socket drives it: the answers so far,
// the judge of their pace, and its life (key waits, drops, resumes, the name), which decides
// what each step is answered. Guarded by its own mutex.
class PlayedRun {
public:
    PlayedRun(RunInfo run, std::string hashOfToken, std::int64_t nowMs);

    // Takes answers as they arrive; a refusal ends the run.
    std::optional<Refusal> feed(std::span<const replay::Answer> answers, std::int64_t nowMs);

    const std::vector<replay::Answer>& answers() const { return answers_; }
    const proof::PaceJudge& judge() const { return judge_; }

    const RunInfo info;
    const std::string tokenHash;
    run_life::RunLife life;
    std::int32_t pay = 0;
    std::optional<int> place;
    std::mutex mutex;

private:
    std::vector<replay::Answer> answers_;
    std::size_t recordBytes_ = 0;
    proof::PaceJudge judge_;
};

// The runs played on this instance, by id.
class PlayedRuns {
public:
    void add(std::shared_ptr<PlayedRun> run);
    std::shared_ptr<PlayedRun> find(const std::string& id) const;
    void remove(const std::string& id);
    std::size_t size() const;
    std::vector<std::shared_ptr<PlayedRun>> all() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<PlayedRun>> runs_;
};

}  // namespace tsubahaki::server::live
