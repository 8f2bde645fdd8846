/*
 * Turns a replay file into a table of keys by shift tick and plays that table again under other
 * seeds. readShiftKeys parses the file, has the proof tell the tick of each answer and fills the
 * table; playShift runs the game over the table in memory and records its answers; pacedShift
 * proves those answers and gives each a due time. The file's answers and the paced ones both go
 * through wholeShift, which throws on a run that does not finish, while playShift itself checks
 * nothing.
 */
#include "recorded_shift.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "draw/unseen_surface.h"
#include "game/game_flow.h"
#include "game/shift_state.h"
#include "replay/recording_keyboard.h"
#include "server/proof/pace_judge.h"
#include "server/proof/run_proof.h"
#include "timing/paced_clock.h"

namespace tsubahaki::bench::load {
namespace {

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the replay " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

server::proof::RunVerdict wholeShift(std::uint32_t seed, std::span<const replay::Answer> answers) {
    auto verdict = server::proof::verifyRun(seed, answers);
    if (verdict.outcome != server::proof::Outcome::Finished)
        throw std::runtime_error("the answers do not play a finished run: " + verdict.reason);
    return verdict;
}

// A player pressing the recorded keys: in the shift the key of each tick; any other wait for a
// key (the greeting, the title, a wait of the shift's own, the ending) answered with a space.
class ReplayedPlayer final : public keys::KeySource {
public:
    // Holds a reference, so the keys must outlive the player.
    explicit ReplayedPlayer(const ShiftKeys& keys) : keys_(keys) {}
    int keyPressed() override {
        // The call count is the tick, so it moves on whether or not a key is there. Past the end
        // of the table no key is pressed, and a key not yet read is replaced by what this tick
        // holds.
        const auto tick = static_cast<std::size_t>(tick_++);
        pending_ = tick < keys_.keyAtTick.size() ? keys_.keyAtTick[tick] : 0;
        return pending_ != 0 ? 1 : 0;
    }
    int readKey() override {
        // With 'd' at tick 5, the sixth keyPressed() returns 1, the next readKey() gives 'd', and
        // another readKey() straight after it gives a space.
        const int key = pending_ ? pending_ : ' ';
        pending_ = 0;
        return key;
    }

private:
    const ShiftKeys& keys_;
    int tick_ = 0;
    int pending_ = 0;
};

struct AnswerList final : replay::AnswerSink {
    void record(replay::Answer answer) override { answers.push_back(answer); }
    std::vector<replay::Answer> answers;
};

struct KeptResult final : game::ResultKeeper {
    game::ResultFate keepResult(std::int32_t) override { return game::ResultFate::Kept; }
};

}  // namespace

ShiftKeys readShiftKeys(const std::string& path) {
    std::string error;
    const auto bytes = fileBytes(path);
    const auto replay = replay::parseReplay(bytes, error);
    // Decoding runs only on a replay that parsed, so the one test below covers both failures and
    // replay can be dereferenced after it.
    const auto decoded = replay ? server::proof::decodeAnswers(replay->answers, error) : std::nullopt;
    if (!decoded) throw std::runtime_error(path + ": " + error);
    const auto& answers = decoded->answers;
    const auto verdict = wholeShift(replay->header.seed, answers);
    ShiftKeys keys{std::vector<int>(static_cast<std::size_t>(game::SHIFT_TICKS), 0)};
    // A yes to "is a key pressed" is followed by the answer that holds the key, hence i + 1 in the
    // bound and in the lookup. A yes at tick 12 followed by 'd' sets keyAtTick[12] to 'd'; answers
    // outside the shift have a negative tick and are passed over.
    for (std::size_t i = 0; i + 1 < answers.size(); ++i) {
        const auto tick = verdict.tickOfAnswer[i];
        if (tick >= 0 && answers[i].question == replay::Question::KeyPressed && answers[i].value != 0)
            keys.keyAtTick[static_cast<std::size_t>(tick)] = answers[i + 1].value;
    }
    return keys;
}

std::vector<replay::Answer> playShift(const ShiftKeys& keys, std::uint32_t seed) {
    ReplayedPlayer player(keys);
    AnswerList sink;
    // Sits between the game and the player, so the sink receives the answers in the order the game
    // asked for them.
    replay::RecordingKeyboard recording(player, sink);
    draw::UnseenSurface surface;
    timing::InstantClock instant;
    timing::GameClock clock(instant);
    game::Random random;
    std::ostringstream out;
    KeptResult results;
    game::Platform platform{surface, recording, clock, random, out, out, results, [seed] { return seed; }};
    game::runGame(platform);
    return sink.answers;
}

std::size_t PacedShift::dueBy(std::int64_t elapsedMs) const {
    // Needs dueMs in ascending order. An answer due exactly at elapsedMs counts: with 0, 0, 10, 30
    // and 10 ms elapsed the result is 3.
    return static_cast<std::size_t>(std::upper_bound(dueMs.begin(), dueMs.end(), elapsedMs) - dueMs.begin());
}

// The ticks come from the proof itself: the shift asks whether a key is pressed once a tick.
PacedShift pacedShift(const ShiftKeys& keys, std::uint32_t seed) {
    PacedShift shift{playShift(keys, seed), {}};
    const auto verdict = wholeShift(seed, shift.answers);
    const std::int64_t shiftEnd = std::int64_t{verdict.shiftTicks} * server::proof::TICK_MS;
    bool shiftBegun = false;
    for (const auto tick : verdict.tickOfAnswer) {
        // A negative tick means before the shift or after it, and this flag tells which. At 10 ms
        // a tick and 500 shift ticks, the ticks -1, 0, 3, -1 become 0, 0, 30 and 5000 ms.
        shiftBegun = shiftBegun || tick >= 0;
        shift.dueMs.push_back(tick >= 0 ? std::int64_t{tick} * server::proof::TICK_MS : shiftBegun ? shiftEnd : 0);
    }
    return shift;
}

// first must point to at least count answers; with a count of 0 it is not read.
std::vector<std::uint8_t> answerFrame(const replay::Answer* first, std::size_t count) {
    replay::AnswerEncoder encoder;
    for (std::size_t i = 0; i < count; ++i) encoder.add(first[i]);
    return encoder.bytes();
}

}  // namespace tsubahaki::bench::load
