#pragma once

#include <memory>
#include <optional>

#include "keys/key_source.h"
#include "replay/answer_source.h"
#include "replay/key_choice.h"
#include "terminal/program/run_files.h"
#include "terminal/program/wait_presenter.h"
#include "timing/clock.h"
#include "timing/wait_listener.h"

namespace tsubahaki::terminal::program {

// The keyboard and the clock a run plays with: the terminal's keyboard and the system clock;
// the same keyboard with every answer recorded; or a replay's answers at the chosen pace, read
// whole or followed as they are recorded.
class RunKeys {
public:
    // files: a replay to follow is taken over from it.
    RunKeys(RunFiles& files, double speed, keys::KeySource& keyboard, timing::WaitListener& presenter);

    keys::KeySource& keys() { return choice_.keys(); }
    timing::Clock& clock() { return *clock_; }
    // Who hears of the game's pauses: a replay first, which may end there, then the presenter.
    timing::WaitListener& waits() { return choice_.waits(); }
    // The run is over, however it ended: a recording is closed with its end record.
    void finishRecording() { choice_.finishRecording(); }

private:
    std::unique_ptr<timing::Clock> clock_;
    std::unique_ptr<timing::Clock> followClock_;     // the real time a followed replay waits on
    std::unique_ptr<replay::AnswerSource> answers_;  // a replay's answers
    std::optional<RedrawOnTerminalEvents> following_;  // in front of the presenter while following
    replay::KeyChoice choice_;
};

}  // namespace tsubahaki::terminal::program
