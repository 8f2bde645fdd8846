#include <optional>
#include <ostream>

#include "draw/unseen_surface.h"
#include "game/game_flow.h"
#include "game/shift_state.h"
#include "server/proof/proving_keyboard.h"
#include "server/proof/run_proof.h"
#include "timing/paced_clock.h"

namespace tsubahaki::server::proof {
namespace {

constexpr std::int32_t OUTSIDE_THE_SHIFT = -1;
static_assert(MAX_RUN_ANSWERS == 2 + 2 * game::SHIFT_TICKS + 2);

// Takes the pay the game hands over and keeps it as a kept result would be: the game then asks
// its last key, which a terminal's recording holds and a live client may not have sent.
struct PayTaker final : game::ResultKeeper {
    game::ResultFate keepResult(std::int32_t handed) override {
        pay = handed;
        return game::ResultFate::Kept;
    }
    std::optional<std::int32_t> pay;
};

// Everything the game reaches, with nothing behind it: no picture, no time, no text.
struct ProvingPlatform {
    explicit ProvingPlatform(std::span<const replay::Answer> answers, std::uint32_t seed)
        : keyboard(answers), answerCount(answers.size()), seed_(seed) {}

    ProvingKeyboard keyboard;
    std::size_t answerCount;
    draw::UnseenSurface surface;
    timing::InstantClock instant;
    timing::GameClock clock{instant};
    game::Random random;
    std::ostream nowhere{nullptr};  // text written here sets badbit and goes nowhere
    PayTaker results;
    std::uint32_t seed_;
    game::Platform platform{surface, keyboard, clock, random, nowhere, nowhere, results, [this] { return seed_; }};
};

RunVerdict cutShort(ProvingPlatform& run, std::string reason) {
    RunVerdict verdict;
    verdict.shiftTicks = run.keyboard.keyTests();
    verdict.tickOfAnswer = run.keyboard.takeTicks();
    // Answers the game never asked for were asked at no tick of the shift.
    verdict.tickOfAnswer.resize(run.answerCount, OUTSIDE_THE_SHIFT);
    verdict.reason = std::move(reason);
    return verdict;
}

// The game handed over its result: the run is proven when nothing follows its last key.
RunVerdict finished(ProvingPlatform& run) {
    const std::size_t left = run.answerCount - run.keyboard.given();
    RunVerdict verdict = cutShort(run, left > 0 ? std::to_string(left) + " answers follow the run's last key" : "");
    verdict.outcome = left > 0 ? Outcome::TrailingAnswers : Outcome::Finished;
    if (left == 0) verdict.pay = *run.results.pay;
    return verdict;
}

}  // namespace

RunVerdict verifyRun(std::uint32_t seed, std::span<const replay::Answer> answers) {
    ProvingPlatform run(answers, seed);
    try {
        game::runGame(run.platform);
    } catch (const AnswersEnded& ended) {
        if (!run.results.pay) return cutShort(run, ended.reason);
        // After the result only the last key may be missing; another question's answer there is
        // an edited stream.
        if (ended.mismatched) {
            RunVerdict verdict = cutShort(run, ended.reason);
            verdict.outcome = Outcome::TrailingAnswers;
            return verdict;
        }
    }
    return finished(run);
}

}  // namespace tsubahaki::server::proof
