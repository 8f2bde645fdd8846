// The server's proof of a run: a full shift recorded from a player's keys, played again from
// its answers with nothing painted and no time passing. Items per second are shifts proven
// per second on one core.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench_platform.h"
#include "draw/unseen_surface.h"
#include "game/game_flow.h"
#include "replay/recording_keyboard.h"
#include "server/proof/run_proof.h"

namespace {

using namespace tsubahaki;

constexpr std::uint32_t SEED = 20240607;

struct AnswerList final : replay::AnswerSink {
    void record(replay::Answer answer) override { answers.push_back(answer); }
    std::vector<replay::Answer> answers;
};

struct KeptResult final : game::ResultKeeper {
    game::ResultFate keepResult(std::int32_t) override { return game::ResultFate::Kept; }
};

// Greeting and title, a walk right into reach of the cars, then 400 ticks of spits and steps
// up and down; the shift plays its last 1000 ticks without keys.
std::vector<replay::Answer> recordedShift() {
    bench::ScriptedConsole input;
    for (const char key : std::string_view("gh")) input.press(key);
    for (int i = 0; i < 57; ++i) input.press('d');
    for (int i = 0; i < 400; ++i) input.press(i % 7 == 3 ? 'w' : (i % 11 == 5 ? 's' : 't'));
    keys::Keyboard keyboard(input);
    AnswerList sink;
    replay::RecordingKeyboard recording(keyboard, sink);
    timing::InstantClock instant;
    timing::GameClock clock(instant);
    game::Random random;
    draw::UnseenSurface surface;
    std::ostringstream out;
    KeptResult results;
    game::Platform platform{surface, recording, clock, random, out, out, results, [] { return SEED; }};
    game::runGame(platform);
    return sink.answers;
}

void BM_VerifyFullShift(benchmark::State& state) {
    const std::vector<replay::Answer> answers = recordedShift();
    const server::proof::RunVerdict check = server::proof::verifyRun(SEED, answers);
    if (check.outcome != server::proof::Outcome::Finished || check.shiftTicks != game::SHIFT_TICKS) {
        std::fprintf(stderr, "the recorded shift does not prove a full shift (%d ticks): %s\n", check.shiftTicks,
                     check.reason.c_str());
        std::abort();
    }
    for (auto _ : state) {
        const server::proof::RunVerdict verdict = server::proof::verifyRun(SEED, answers);
        benchmark::DoNotOptimize(verdict.pay);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["answers"] = static_cast<double>(answers.size());
}
BENCHMARK(BM_VerifyFullShift)->Unit(benchmark::kMicrosecond);

}  // namespace
