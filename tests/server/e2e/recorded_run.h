#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <vector>

#include "draw/unseen_surface.h"
#include "game/game_flow.h"
#include "replay/recording_keyboard.h"
#include "replay/replay_format.h"
#include "timing/paced_clock.h"

namespace tsubahaki::testing {

// A run of the real game, played by a script of keys by shift tick and recorded as a replay's
// answers, each with the shift tick it was asked at (-1 outside the shift), and its pay.
struct RecordedRun {
    std::vector<replay::Answer> answers;
    std::vector<int> ticks;
    std::int32_t pay = -1;
};

class ScriptedKeys final : public keys::KeySource {
public:
    explicit ScriptedKeys(std::function<int(int)> keyAt) : keyAt_(std::move(keyAt)) {}
    int keyPressed() override {
        const int key = keyAt_(tick_++);
        pending_ = key;
        return key != 0 ? 1 : 0;
    }
    int readKey() override {
        const int key = pending_ ? pending_ : ' ';
        pending_ = 0;
        return key;
    }
    int tick() const { return tick_; }

private:
    std::function<int(int)> keyAt_;
    int tick_ = 0;
    int pending_ = 0;
};

class TickedSink final : public replay::AnswerSink {
public:
    TickedSink(RecordedRun& run, const ScriptedKeys& keys) : run_(run), keys_(keys) {}
    void record(replay::Answer answer) override {
        const bool shiftAnswer = answer.question == replay::Question::KeyPressed || announced_;
        announced_ = answer.question == replay::Question::KeyPressed && answer.value != 0;
        run_.answers.push_back(answer);
        run_.ticks.push_back(shiftAnswer && !ended_ ? keys_.tick() - 1 : -1);
    }
    bool ended_ = false;

private:
    RecordedRun& run_;
    const ScriptedKeys& keys_;
    bool announced_ = false;
};

class PayNote final : public game::ResultKeeper {
public:
    explicit PayNote(RecordedRun& run) : run_(run) {}
    game::ResultFate keepResult(std::int32_t pay) override {
        run_.pay = pay;
        return game::ResultFate::Kept;
    }

private:
    RecordedRun& run_;
};

inline RecordedRun recordRun(std::uint32_t seed, std::function<int(int)> keyAt) {
    RecordedRun run;
    ScriptedKeys keys(std::move(keyAt));
    TickedSink sink(run, keys);
    replay::RecordingKeyboard recording(keys, sink);
    draw::UnseenSurface surface;
    timing::InstantClock instant;
    timing::GameClock clock(instant);
    game::Random random;
    std::ostringstream out;
    PayNote keeper(run);
    game::Platform platform{surface, recording, clock, random, out, out, keeper, [seed] { return seed; }};
    game::runGame(platform);
    return run;
}

// Walks up to the cars' band, then spits every `period` ticks: a shift that earns a pay.
inline int spitter(int tick, int period) {
    if (tick < 50) return 'd';
    return tick % period == 0 ? 't' : 0;
}

}  // namespace tsubahaki::testing
