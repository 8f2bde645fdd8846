// The proof of a run against the game itself: runs the game played from scripted keys are
// played again from their recorded answers, and must come to the pay the run was handed.

#include <gtest/gtest.h>

#include <algorithm>

#include "replay/replay_format.h"
#include "server/proof/pace_judge.h"
#include "server/proof/run_proof.h"
#include "support/recorded_run.h"

namespace tsubahaki::server::proof {
namespace {

using replay::Answer;
using replay::Question;
using testing::recordRun;

// The base seed: the collapse run is recorded under SEED + 1 and the comparison run under SEED +
// 99, so the three are different runs that stay the same from one test session to the next.
constexpr std::uint32_t SEED = 20240607;

// Recorded on the first call and then shared by the tests, since playing a whole shift for each
// would be repeated work. It is handed out const: a test that edits the answers copies the vector
// first.
const testing::RecordedRun& fullShift() {
    static const testing::RecordedRun run = recordRun(SEED, testing::fullShiftScript());
    return run;
}

// A run whose script lets the shift end early, so the tests also cover a shift length other than
// the full one.
const testing::RecordedRun& collapse() {
    static const testing::RecordedRun run = recordRun(SEED + 1, testing::collapseScript());
    return run;
}

// Checks the replay against what the recorded game itself paid out, not against a fixed figure, so
// a change to the game's prices does not break it. Exactly one pay must have been handed out, or
// pays[0] would not be the run's result.
TEST(VerifyRunTest, ARecordedRunComesToThePayItsOwnKeeperWasHanded) {
    for (const testing::RecordedRun* run : {&fullShift(), &collapse()}) {
        ASSERT_EQ(run->pays.size(), 1u);
        const RunVerdict verdict = verifyRun(run->seed, run->answers);
        EXPECT_EQ(verdict.outcome, Outcome::Finished) << verdict.reason;
        EXPECT_EQ(verdict.pay, run->pays[0]);
        EXPECT_EQ(verdict.reason, "");
        EXPECT_EQ(verdict.tickOfAnswer.size(), run->answers.size());
    }
    EXPECT_GT(fullShift().pays[0], 0) << "the shift repainted cars";
    EXPECT_EQ(verifyRun(fullShift().seed, fullShift().answers).shiftTicks, 1500);
    EXPECT_LT(verifyRun(collapse().seed, collapse().answers).shiftTicks, 200) << "three hits end the shift early";
}

TEST(VerifyRunTest, TheSameAnswersUnderAnotherSeedAreAnotherRun) {
    // The cars' speeds come from the seed: the walk and spits of one run miss in another's.
    const RunVerdict own = verifyRun(fullShift().seed, fullShift().answers);
    // The other seed's run is recorded with the same script. Its answers have to be equal to the
    // first run's, or a different pay could come from different keys and would say nothing about
    // the seed.
    const testing::RecordedRun other = recordRun(SEED + 99, testing::fullShiftScript());
    ASSERT_EQ(other.answers, fullShift().answers) << "the keys asked for do not depend on the seed";
    EXPECT_EQ(verifyRun(other.seed, fullShift().answers).pay, other.pays[0]);
    EXPECT_NE(other.pays[0], own.pay);
}

TEST(VerifyRunTest, TheLastKeyAfterTheResultMayBeMissing) {
    std::vector<Answer> answers = collapse().answers;
    // Drops the final answer, the key waited for once the result is out. The pay is settled before
    // it, so the run still counts as finished.
    answers.pop_back();
    const RunVerdict verdict = verifyRun(collapse().seed, answers);
    EXPECT_EQ(verdict.outcome, Outcome::Finished) << verdict.reason;
    EXPECT_EQ(verdict.pay, collapse().pays[0]);
}

TEST(VerifyRunTest, AnswersCutShortOfTheResultProveNoPay) {
    const std::vector<Answer>& all = fullShift().answers;
    // The prefixes stop at nothing, just before the shift's first key test, in mid-shift, and two
    // answers short of the end. One answer short would still finish, as the test above shows, so
    // size - 2 is the longest prefix that must fail.
    for (const std::size_t kept : {std::size_t{0}, std::size_t{2}, std::size_t{700}, all.size() - 2}) {
        const RunVerdict verdict = verifyRun(fullShift().seed, std::span(all).first(kept));
        EXPECT_EQ(verdict.outcome, Outcome::CutShort) << kept;
        EXPECT_EQ(verdict.pay, 0) << kept;
        EXPECT_NE(verdict.reason, "") << kept;
        // Even a run cut short gets one tick entry for each answer given, so a caller may index
        // tickOfAnswer by answer.
        EXPECT_EQ(verdict.tickOfAnswer.size(), kept);
    }
}

TEST(VerifyRunTest, AnswersAfterTheLastKeyAreAnEditedStream) {
    // One extra answer of each kind, as a surplus of either must void a pay that was otherwise
    // proved.
    for (const Answer extra : {Answer{Question::ReadKey, 'x'}, Answer{Question::KeyPressed, 0}}) {
        std::vector<Answer> answers = collapse().answers;
        answers.push_back(extra);
        const RunVerdict verdict = verifyRun(collapse().seed, answers);
        EXPECT_EQ(verdict.outcome, Outcome::TrailingAnswers);
        EXPECT_EQ(verdict.pay, 0);
        EXPECT_NE(verdict.reason, "");
    }
}

TEST(VerifyRunTest, AnAnswerToAnotherQuestionCutsTheRunShortWithTheReason) {
    std::vector<Answer> answers = fullShift().answers;
    // Guards the edit below: if the shift's first key test moved from index 2, replacing that
    // answer would no longer create a mismatch of questions.
    ASSERT_EQ(answers[2].question, Question::KeyPressed) << "the shift's first key test";
    answers[2] = {Question::ReadKey, 't'};
    const RunVerdict verdict = verifyRun(fullShift().seed, answers);
    EXPECT_EQ(verdict.outcome, Outcome::CutShort);
    EXPECT_EQ(verdict.pay, 0);
    // Reasons count answers from one, so index 2 is named as answer 3.
    EXPECT_EQ(verdict.reason, "answer 3 answers readKey where the game asked keyPressed");
}

TEST(VerifyRunTest, AnAnswerNoKeyboardGivesIsRefused) {
    std::vector<Answer> answers = fullShift().answers;
    // The question is the right one here and only the value 7 is unacceptable, so the refusal has
    // to come from checking the value.
    answers[2] = {Question::KeyPressed, 7};
    const RunVerdict verdict = verifyRun(fullShift().seed, answers);
    EXPECT_EQ(verdict.outcome, Outcome::CutShort);
    EXPECT_NE(verdict.reason.find("answer 3"), std::string::npos) << verdict.reason;
}

// The game's clock moves 10 ms a tick in the shift, so the instant each answer was asked at
// tells its tick apart from anything verifyRun counts.
TEST(VerifyRunTest, EachAnswersTickIsTheShiftTickTheGameAskedItAt) {
    for (const testing::RecordedRun* run : {&fullShift(), &collapse()}) {
        const RunVerdict verdict = verifyRun(run->seed, run->answers);
        // The first KeyPressed answer marks tick 0, because the greeting and the title only ask
        // ReadKey.
        const auto first = std::find_if(run->answers.begin(), run->answers.end(),
                                        [](Answer a) { return a.question == Question::KeyPressed; });
        const auto firstIndex = static_cast<std::size_t>(first - run->answers.begin());
        const std::uint32_t shiftStart = run->askedAtMs[firstIndex];
        const std::uint32_t shiftEnd = shiftStart + static_cast<std::uint32_t>(TICK_MS * verdict.shiftTicks);
        for (std::size_t i = 0; i < run->answers.size(); ++i) {
            const std::uint32_t at = run->askedAtMs[i];
            // Both bounds matter: title answers also lie before shiftEnd, and for them at -
            // shiftStart would wrap round, being unsigned. With a 10 ms tick, an answer asked 37
            // ms into the shift belongs to tick 3.
            const bool inShift = i >= firstIndex && at < shiftEnd;
            const std::int32_t expected = inShift ? static_cast<std::int32_t>((at - shiftStart) / TICK_MS) : -1;
            EXPECT_EQ(verdict.tickOfAnswer[i], expected) << "answer " << i;
        }
    }
}

TEST(VerifyRunTest, ThePaceJudgeCountsTheSameTicksAsTheGame) {
    for (const testing::RecordedRun* run : {&fullShift(), &collapse()}) {
        const RunVerdict verdict = verifyRun(run->seed, run->answers);
        PaceJudge judge;
        for (std::size_t i = 0; i < run->answers.size(); ++i) {
            // Each answer arrives exactly when its tick is due. The clamp turns the -1 of answers
            // outside the shift into instant 0 instead of a negative time.
            ASSERT_FALSE(judge.feed(run->answers[i], TICK_MS * std::max(verdict.tickOfAnswer[i], 0)));
            // Compared after every feed, so the first answer where the judge's count and the
            // game's part ways is the one reported.
            EXPECT_EQ(judge.lastTick(), verdict.tickOfAnswer[i]) << "answer " << i;
        }
        EXPECT_EQ(judge.tick(), verdict.shiftTicks);
        EXPECT_FALSE(judge.inShift());
    }
}

}  // namespace
}  // namespace tsubahaki::server::proof
