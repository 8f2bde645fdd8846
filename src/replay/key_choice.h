#pragma once

#include <cstdint>
#include <optional>

#include "keys/key_source.h"
#include "replay/answer_source.h"
#include "replay/recording_keyboard.h"
#include "replay/replay_keyboard.h"
#include "timing/clock.h"
#include "timing/wait_listener.h"

namespace tsubahaki::replay {

// The keys a run plays with, chosen alike on the terminal and on the page: a replay's answers
// when there is a replay, else the platform's keyboard with every answer recorded when there is
// a recording, else the keyboard alone. What differs between the platforms is handed in: their
// keyboard, where their recording goes, where their replay's answers come from and its clock.
class KeyChoice {
public:
    // A replay to play: its answers at the pace of its clock, lingering keyWaitMs at each key
    // wait, with the listener behind it hearing of every wait.
    struct Replay {
        AnswerSource& answers;
        timing::Clock& pace;
        timing::WaitListener& listener;
        std::int32_t keyWaitMs = REPLAY_KEY_WAIT_MS;
    };

    // recording: where the keyboard's answers are kept, none when the run is not recorded.
    // presenter: who hears of the game's waits when no replay stands in front of it.
    KeyChoice(keys::KeySource& keyboard, AnswerSink* recording, std::optional<Replay> replay,
              timing::WaitListener& presenter);
    KeyChoice(const KeyChoice&) = delete;
    KeyChoice& operator=(const KeyChoice&) = delete;

    keys::KeySource& keys() { return keys_; }
    // Who hears of the game's pauses: a replay first, which may end there, else the presenter.
    timing::WaitListener& waits();
    bool replaying() const { return replaying_.has_value(); }
    // The run is over, however it ended: a recording hears that no answer follows.
    void finishRecording();

private:
    std::optional<RecordingKeyboard> recording_;
    std::optional<ReplayKeyboard> replaying_;
    keys::KeySource& keys_;
    timing::WaitListener& presenter_;
};

}  // namespace tsubahaki::replay
