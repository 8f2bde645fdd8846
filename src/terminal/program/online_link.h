#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replay/answer_source.h"
#include "replay/recording_keyboard.h"
#include "replay/replay_format.h"

namespace tsubahaki::terminal::program {

// One place of a server's board, its name as the server keeps it (UTF-8).
struct WorldEntry {
    int place = 0;
    std::string name;
    std::int32_t pay = 0;
};

// A run played for a server's world table: the server's seed, the keyboard's answers sent as
// they are played, the result and the name handed over at the end.
class OnlineRun {
public:
    virtual ~OnlineRun() = default;
    virtual std::uint32_t seed() const = 0;
    // Where the recording keyboard's answers go; sent from elsewhere, so the game's tick never
    // waits for the network.
    virtual replay::AnswerSink& answers() = 0;

    struct Result {
        std::int32_t pay = 0;
        std::optional<int> place;  // on the run's board; none: it does not rank there
        std::string reason;        // why the run stands on no board, when the server says so
    };
    // Every answer sent, then the game's result asked of the server, which plays them itself.
    // Nothing, with one line in error, when the server is lost or refuses the run.
    virtual std::optional<Result> finish(std::string& error) = 0;
    // The placed run's name (UTF-8): the board's top as it stands once the name is kept.
    virtual std::optional<std::vector<WorldEntry>> name(const std::string& utf8, std::string& error) = 0;
    // The top of the run's board as it stands.
    virtual std::optional<std::vector<WorldEntry>> board(std::string& error) = 0;
    // Where the board is, for the line above its table.
    virtual std::string where() const = 0;
};

// The answers of a run being watched, as they come from the server; a reader of its own keeps
// taking them, so none is lost while the game draws.
class AnswerFeed {
public:
    virtual ~AnswerFeed() = default;
    // The answers that came since the last take.
    virtual std::vector<replay::Answer> take() = 0;
    // Once no answer will come after those taken: how the run ended.
    virtual std::optional<replay::AnswersEnd> ended() = 0;
};

struct WatchedRun {
    std::uint32_t seed = 0;
    std::unique_ptr<AnswerFeed> feed;
};

// A run being played on a server, as its list of live runs shows it.
struct LiveRun {
    std::string id;
    bool daily = false;
    std::int64_t tick = 0;  // where the run is
};

// An uploaded replay as the replays board took it.
struct Submitted {
    std::string id;
    std::int32_t pay = 0;
    std::optional<int> place;
};

// The game's way to a server. Each call gives nothing, with one line in error saying why, when
// the server cannot be reached, cannot be trusted (TLS) or refuses.
class OnlineLink {
public:
    virtual ~OnlineLink() = default;
    virtual std::unique_ptr<OnlineRun> play(const std::string& url, bool daily, bool listed, std::string& error) = 0;
    // url names the server and, as its last path segment (URL/ID, URL/r/ID), the run; without one
    // there is no run to watch and live() is the call.
    virtual bool namesARun(const std::string& url, std::string& error) = 0;
    virtual std::optional<WatchedRun> watch(const std::string& url, std::string& error) = 0;
    virtual std::optional<std::vector<LiveRun>> live(const std::string& url, std::string& error) = 0;
    virtual std::optional<Submitted> submit(const std::string& url, const std::vector<std::uint8_t>& replay,
                                            std::string& error) = 0;
};

}  // namespace tsubahaki::terminal::program
