#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "draw/raster_surface.h"
#include "game/game_flow.h"
#include "keys/keyboard.h"
#include "replay/recording_keyboard.h"
#include "support/fake_console.h"
#include "support/fake_result_keeper.h"
#include "support/scratch_directory.h"

namespace tsubahaki::server::proof::testing {

// A run the game played itself from scripted keys on a clock that moves only when it sleeps,
// recorded through the replay's recording keyboard, with the instant of the game's clock at
// which each answer was asked and the pay the run's own keeper was handed.
struct RecordedRun {
    std::uint32_t seed = 0;
    std::vector<replay::Answer> answers;
    std::vector<std::uint32_t> askedAtMs;
    std::vector<std::int32_t> pays;
};

struct AnswerList final : replay::AnswerSink {
    void record(replay::Answer answer) override { answers.push_back(answer); }
    std::vector<replay::Answer> answers;
};

// Notes the clock at each question, before the recording keyboard behind it answers.
class ClockedKeys final : public keys::KeySource {
public:
    ClockedKeys(keys::KeySource& keys, tsubahaki::testing::FakeClock& clock, std::vector<std::uint32_t>& at)
        : keys_(keys), clock_(clock), at_(at) {}
    int keyPressed() override {
        at_.push_back(clock_.now());
        return keys_.keyPressed();
    }
    int readKey() override {
        at_.push_back(clock_.now());
        return keys_.readKey();
    }

private:
    keys::KeySource& keys_;
    tsubahaki::testing::FakeClock& clock_;
    std::vector<std::uint32_t>& at_;
};

inline RecordedRun recordRun(std::uint32_t seed, const std::string& script) {
    tsubahaki::testing::ScratchDirectory directory;
    tsubahaki::testing::FakeConsoleInput input;
    for (const char c : script) input.push(tsubahaki::testing::charKey(c));
    keys::Keyboard keyboard(input);
    AnswerList sink;
    replay::RecordingKeyboard recording(keyboard, sink);
    RecordedRun run;
    run.seed = seed;
    tsubahaki::testing::FakeClock fakeClock;
    ClockedKeys keys(recording, fakeClock, run.askedAtMs);
    draw::RasterSurface raster;
    timing::GameClock clock(fakeClock);
    game::Random random;
    std::ostringstream out;
    std::ostringstream err;
    tsubahaki::testing::FakeResultKeeper results;  // kept: the run waits for its last key
    game::Platform platform{raster, keys, clock, random, out, err, results, [seed] { return seed; }};
    game::runGame(platform);
    run.answers = sink.answers;
    run.pays = results.pays;
    return run;
}

// Greeting and title, a walk right into reach of the cars, then spits and steps up and down;
// the keys run out long before the shift's end, which plays on without them.
inline std::string fullShiftScript() {
    std::string script = "gh" + std::string(57, 'd');
    for (int i = 0; i < 400; ++i) script += i % 7 == 3 ? 'w' : (i % 11 == 5 ? 's' : 't');
    return script;
}

// To x 680, from where a spit reaches the manager in the tick it is spat, and three spits.
inline std::string collapseScript() { return "gh" + std::string(96, 'd') + "ttt"; }

}  // namespace tsubahaki::server::proof::testing
