#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tsubahaki::server::run_life {

// Why a step of the player's was refused: a protocol error code and one English line.
struct Refusal {
    std::string code;
    std::string message;
};

// What time has done to a run that heard nothing from its player.
enum class Lapse {
    None,         // it goes on
    Abandoned,    // a key wait, or a dropped link, outlasted its limit: never ranked from a guess
    KeptUnnamed,  // placed, and no name came in time: it keeps an empty one, as the game does
};

// The decisions of a run's life, made on times the caller reads from its clock and nothing else:
// no socket, no store. The player's session tells it what happened; the reaper asks it what time
// has done. Not thread-safe: its owner guards it.
//
// No answer for KEY_WAIT_LIMIT_MS ends an open run, whatever key wait it is at (the greeting, the
// title, the ending), so nothing is searched ahead. A dropped link may be resumed with the run's
// token until the shift's remaining time plus that limit has passed since the drop: the player's
// game went on while the link was down, and its answers come after the resume. Only the first
// drop after an answer sets that deadline, so dropping again and again buys no time.
class RunLife {
public:
    enum class Stage { Playing, AwaitingName, Over };

    RunLife(std::int64_t startedMs, std::int64_t keyWaitLimitMs, std::int64_t shiftMs);

    // Answers came from the player's socket; shiftMsPlayed is the shift time they reach.
    std::optional<Refusal> answered(std::int64_t nowMs, std::int64_t shiftMsPlayed);
    // The player's socket closed.
    void dropped(std::int64_t nowMs);
    // A new socket claims the run; tokenIsTheRuns says whether it showed the run's token.
    std::optional<Refusal> resumed(bool tokenIsTheRuns, std::int64_t nowMs);
    // Whether the result may be asked for now.
    std::optional<Refusal> mayFinish() const;
    // The result is kept; a placed run waits for its name.
    void finished(bool placed, std::int64_t nowMs);
    std::optional<Refusal> mayName() const;
    void named();
    // The run ended for another reason (a refusal, the reaper, the server's stop).
    void ended();

    Lapse lapse(std::int64_t nowMs) const;
    Stage stage() const { return stage_; }
    bool connected() const { return connected_; }

private:
    std::int64_t deadline() const;

    const std::int64_t keyWaitLimitMs_;
    const std::int64_t shiftMs_;
    Stage stage_ = Stage::Playing;
    bool connected_ = true;
    std::int64_t lastHeardMs_;
    std::int64_t shiftMsPlayed_ = 0;
    std::optional<std::int64_t> dropDeadlineMs_;
};

}  // namespace tsubahaki::server::run_life
