// Stands in for the proof library until it is merged: plays the answers into the game itself.
#include <exception>
#include <sstream>

#include "draw/unseen_surface.h"
#include "game/game_flow.h"
#include "ranking/name_entry.h"
#include "ranking/ranking_record.h"
#include "replay/answer_source.h"
#include "replay/replay_keyboard.h"
#include "server/proof/run_proof.h"
#include "text/text_codec.h"
#include "timing/paced_clock.h"

namespace tsubahaki::server::proof {
namespace {

// Thrown out of the key source to leave runGame from any depth, when the answers run out or one
// doesn't fit the question.
class AnswersOver : public std::exception {};

// Hands out the answers in order and notes the shift tick each was asked at.
class CountingKeys final : public keys::KeySource {
public:
    explicit CountingKeys(std::span<const replay::Answer> answers) : answers_(answers) {}
    int keyPressed() override {
        const int value = next(replay::Question::KeyPressed, ticks_);
        // Counted after next returns, so a poll that found no answer adds no tick.
        ++ticks_;
        announced_ = value != 0;
        return value;
    }
    int readKey() override {
        const bool inShift = announced_;
        announced_ = false;
        // A key read right after a nonzero poll belongs to that poll's tick; any other read is
        // outside the shift and gets -1. Polls answered 0, 0, 65 and then a read give ticks 0, 1,
        // 2, 2.
        return next(replay::Question::ReadKey, inShift ? ticks_ - 1 : -1);
    }
    std::size_t given() const { return given_; }
    std::int32_t ticks() const { return ticks_; }
    std::vector<std::int32_t> tickOfAnswer;
    bool mismatched = false;

private:
    int next(replay::Question question, std::int32_t tick) {
        if (given_ >= answers_.size()) throw AnswersOver();
        const auto answer = answers_[given_];
        if (answer.question != question) {
            mismatched = true;
            throw AnswersOver();
        }
        // Reached only by a fitting answer, so given_ and the length of tickOfAnswer stay equal.
        ++given_;
        tickOfAnswer.push_back(tick);
        return answer.value;
    }
    std::span<const replay::Answer> answers_;
    std::size_t given_ = 0;
    std::int32_t ticks_ = 0;
    bool announced_ = false;
};

// Holds the result in memory; kept tells a pay of 0 from a game that never came to its result.
class PayKeeper final : public game::ResultKeeper {
public:
    game::ResultFate keepResult(std::int32_t result) override {
        pay = result;
        kept = true;
        return game::ResultFate::Kept;
    }
    std::int32_t pay = 0;
    bool kept = false;
};

}  // namespace

// Plays the whole game with the given answers as its keyboard and judges by what the game did.
RunVerdict verifyRun(std::uint32_t seed, std::span<const replay::Answer> answers) {
    draw::UnseenSurface surface;
    CountingKeys keys(answers);
    timing::InstantClock instant;
    timing::GameClock clock(instant);
    game::Random random;
    std::ostringstream out;
    PayKeeper keeper;
    // The game draws its seed from the lambda, so it runs on the seed under test.
    game::Platform platform{surface, keys, clock, random, out, out, keeper, [seed] { return seed; }};
    RunVerdict verdict;
    try {
        game::runGame(platform);
    } catch (const AnswersOver&) {
    }
    // Both a normal return and AnswersOver lead here. Running out of answers after the result was
    // kept still counts as finished, so keeper.kept decides, not the exception.
    verdict.shiftTicks = keys.ticks();
    verdict.tickOfAnswer = keys.tickOfAnswer;
    const std::size_t afterKeep = keys.given();
    if (!keeper.kept || keys.mismatched) {
        verdict.reason = keys.mismatched ? "the answers do not fit the game's questions" : "the run did not reach its end";
        // Pads to one entry per answer: if the third of five doesn't fit, two ticks are followed
        // by three times -1.
        verdict.tickOfAnswer.resize(answers.size(), -1);
        return verdict;
    }
    if (answers.size() > afterKeep) {
        verdict.outcome = Outcome::TrailingAnswers;
        verdict.reason = "answers follow the run's end";
        verdict.tickOfAnswer.resize(answers.size(), -1);
        return verdict;
    }
    verdict.outcome = Outcome::Finished;
    verdict.pay = keeper.pay;
    return verdict;
}

std::optional<DecodedAnswers> decodeAnswers(std::span<const std::uint8_t> records, std::string& error) {
    DecodedAnswers decoded;
    for (std::size_t position = 0; position < records.size();) {
        const auto record = replay::decodeRecord(records, position);
        // An End record counts only as the very last byte; anywhere else it falls through to the
        // damage error.
        if (record.kind == replay::Record::Kind::End && position + 1 == records.size()) {
            decoded.finished = true;
            break;
        }
        if (record.kind != replay::Record::Kind::Answers) {
            error = "the answer records are damaged";
            return std::nullopt;
        }
        // One record can stand for a run of equal answers, which is spread out here. Input that
        // stops without an End record is still returned, but finished isn't set.
        decoded.answers.insert(decoded.answers.end(), static_cast<std::size_t>(record.repeat), record.answer);
        position += record.size;
    }
    return decoded;
}

std::vector<std::uint8_t> replayFile(std::uint32_t seed, std::span<const replay::Answer> answers) {
    auto bytes = replay::encodeReplayHeader({TSUBAHAKI_VERSION, seed});
    replay::AnswerEncoder encoder;
    for (const auto& answer : answers) encoder.add(answer);
    // finish has to come before bytes() is read, to close the record stream.
    encoder.finish();
    bytes.insert(bytes.end(), encoder.bytes().begin(), encoder.bytes().end());
    return bytes;
}

// Expects topPays from highest to lowest. A tie goes above the older entry: 700 against 900, 700,
// 500 takes place 2. Behind five higher pays the place would be 6, which is off the board.
std::optional<int> placeOnBoard(std::span<const std::int32_t> topPays, std::int32_t pay) {
    if (pay < ranking::MIN_RANK_PAY) return std::nullopt;
    int place = 1;
    for (const auto top : topPays) {
        if (top <= pay) break;
        ++place;
    }
    if (place > 5) return std::nullopt;
    return place;
}

std::optional<std::string> validName(std::string_view utf8, std::string& error) {
    const std::string cp932 = text::utf8ToCp932(utf8);
    // The limit counts code page 932 bytes, not characters, and NAME_LIMIT itself is already too
    // long.
    if (cp932.empty() || cp932.size() >= ranking::NAME_LIMIT) {
        error = "a name is 1 to 15 bytes in code page 932";
        return std::nullopt;
    }
    // A character that doesn't survive the way there and back would be kept as something else, so
    // the name is refused.
    if (text::cp932ToUtf8(cp932) != utf8) {
        error = "the name has a character code page 932 lacks";
        return std::nullopt;
    }
    // unsigned char matters: where char is signed, the bytes of a multi-byte character would be
    // negative and pass for control characters.
    for (const unsigned char byte : utf8) {
        if (byte < 0x20 || byte == 0x7F || ranking::isWordSeparator(byte)) {
            error = "the name holds a control or separating character";
            return std::nullopt;
        }
    }
    return std::string(utf8);
}

}  // namespace tsubahaki::server::proof
