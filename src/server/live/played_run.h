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

namespace tsubahaki::server::live {

// Why a message of the player's was refused: a protocol error code and one English line.
struct Refusal {
    std::string code;
    std::string message;
};

// A run being played on this instance, as its player's socket drives it: the answers so far,
// the judge of their pace, and when it may still be resumed. Guarded by its own mutex.
class PlayedRun {
public:
    enum class State { Playing, AwaitingName, Over };

    PlayedRun(RunInfo run, std::string hashOfToken, std::int64_t nowMs)
        : info(std::move(run)), tokenHash(std::move(hashOfToken)), lastAnswerMs_(nowMs) {}

    // Takes answers as they arrive; a refusal ends the run.
    std::optional<Refusal> feed(std::span<const replay::Answer> answers, std::int64_t nowMs);
    void detach(std::int64_t nowMs);
    void attach() { detachedAtMs_.reset(); }
    bool attached() const { return !detachedAtMs_; }
    // Whether the run has waited too long for its player: no answer within the key-wait limit,
    // or a dropped link not resumed within the shift's remaining time plus that limit.
    bool expired(std::int64_t nowMs) const;

    const std::vector<replay::Answer>& answers() const { return answers_; }
    const proof::PaceJudge& judge() const { return judge_; }

    const RunInfo info;
    const std::string tokenHash;
    State state = State::Playing;
    std::int32_t pay = 0;
    std::optional<int> place;
    std::mutex mutex;

private:
    std::vector<replay::Answer> answers_;
    std::size_t recordBytes_ = 0;
    proof::PaceJudge judge_;
    std::int64_t lastAnswerMs_;
    std::optional<std::int64_t> detachedAtMs_;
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
