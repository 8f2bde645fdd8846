// The pace of a live run judged on arrival instants the test gives, for the answers of a shift
// the game played, each at the tick verifyRun says the game asked it.

#include <gtest/gtest.h>

#include <functional>

#include "server/proof/pace_judge.h"
#include "server/proof/run_proof.h"
#include "support/recorded_run.h"

namespace tsubahaki::server::proof {
namespace {

// When answer i (at shift tick `tick`, -1 outside the shift) arrives on the server's clock.
using Arrival = std::function<std::int64_t(std::size_t i, std::int32_t tick)>;

struct PaceCase {
    const char* name;
    Arrival arrival;
    bool live;
    std::int32_t refusedAtTick;  // -1: never refused
    const char* reasonHolds;
};

constexpr std::int64_t SEED_SENT_MS = 1000;  // the client has had its seed since then

// Title waits outside the shift are the player's own; the shift then begins at this instant.
constexpr std::int64_t SHIFT_BEGINS_MS = 4000;

std::int64_t atPace(std::int32_t tick) { return SHIFT_BEGINS_MS + TICK_MS * tick; }

// Before the shift the greeting's and the title's keys, after it the ending's and the last.
std::int64_t outsideTheShift(std::size_t i) {
    return i < 2 ? SEED_SENT_MS + 500 * static_cast<std::int64_t>(i) : atPace(1500) + 3000;
}

const std::vector<PaceCase>& paceCases() {
    static const std::vector<PaceCase> cases = {
        {"at pace with a link's jitter",
         [](std::size_t i, std::int32_t t) {
             return t < 0 ? outsideTheShift(i) : atPace(t) + static_cast<std::int64_t>(i * 7919 % 400);
         },
         true, -1, ""},
        {"in batches of 100 ms",
         [](std::size_t i, std::int32_t t) { return t < 0 ? outsideTheShift(i) : atPace(t / 10 * 10 + 10) + 5; }, true,
         -1, ""},
        {"a tab paused 1.2 s and caught up",
         [](std::size_t i, std::int32_t t) {
             if (t < 0) return outsideTheShift(i);
             return t >= 500 && t < 620 ? atPace(620) : atPace(t);
         },
         true, -1, ""},
        {"a minute's pause at the title's key wait",
         [](std::size_t i, std::int32_t t) {
             if (t >= 0) return atPace(t) + 60000;
             return i == 0 ? SEED_SENT_MS : (i == 1 ? SEED_SENT_MS + 60000 : atPace(1500) + 63000);
         },
         true, -1, ""},
        {"half speed",
         [](std::size_t i, std::int32_t t) {
             return t < 0 ? outsideTheShift(i) + 15000 : SHIFT_BEGINS_MS + 2 * TICK_MS * t;
         },
         false, -1, "slow motion"},
        {"everything at once after the seed", [](std::size_t, std::int32_t) { return SEED_SENT_MS; }, false, 151,
         "not come yet"},
        {"a second's ticks ahead of the clock, then more",
         [](std::size_t i, std::int32_t t) { return t < 0 ? outsideTheShift(i) : SHIFT_BEGINS_MS + TICK_MS * t / 2; },
         false, 301, "not come yet"},
    };
    return cases;
}

TEST(PaceJudgeTest, ArrivalPatternsAreJudgedByTheirLagBehindTheTicks) {
    const testing::RecordedRun run = testing::recordRun(7, testing::fullShiftScript());
    const RunVerdict proof = verifyRun(run.seed, run.answers);
    ASSERT_EQ(proof.outcome, Outcome::Finished);
    for (const PaceCase& c : paceCases()) {
        PaceJudge judge;
        std::int32_t refusedAt = -1;
        for (std::size_t i = 0; i < run.answers.size() && refusedAt < 0; ++i) {
            const std::int32_t tick = proof.tickOfAnswer[i];
            if (const auto refusal = judge.feed(run.answers[i], c.arrival(i, tick))) {
                refusedAt = tick;
                EXPECT_NE(refusal->find(c.reasonHolds), std::string::npos) << c.name << ": " << *refusal;
            }
        }
        EXPECT_EQ(refusedAt, c.refusedAtTick) << c.name;
        const PaceVerdict verdict = judge.verdict();
        EXPECT_EQ(verdict.live, c.live) << c.name << ": " << verdict.reason;
        EXPECT_NE(verdict.reason.find(c.reasonHolds), std::string::npos) << c.name << ": " << verdict.reason;
        if (c.live) {
            EXPECT_EQ(verdict.reason, "") << c.name;
            EXPECT_LE(verdict.leadMs + verdict.lagMs, PACE_TOLERANCE_MS) << c.name;
        }
    }
}

TEST(PaceJudgeTest, HalfSpeedLagsByHalfTheShift) {
    const testing::RecordedRun run = testing::recordRun(7, testing::fullShiftScript());
    const RunVerdict proof = verifyRun(run.seed, run.answers);
    PaceJudge judge;
    for (std::size_t i = 0; i < run.answers.size(); ++i) {
        const std::int32_t tick = proof.tickOfAnswer[i];
        ASSERT_FALSE(judge.feed(run.answers[i], tick < 0 ? 0 : 2 * TICK_MS * tick));
    }
    EXPECT_EQ(judge.verdict().lagMs, TICK_MS * 1499);
    EXPECT_EQ(judge.verdict().leadMs, 0);
}

TEST(PaceJudgeTest, ARefusedRunStaysRefused) {
    PaceJudge judge;
    judge.feed({replay::Question::ReadKey, 'g'}, 0);
    judge.feed({replay::Question::ReadKey, 'h'}, 0);
    std::optional<std::string> refusal;
    for (int t = 0; t < 200 && !refusal; ++t) refusal = judge.feed({replay::Question::KeyPressed, 0}, 0);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(judge.feed({replay::Question::KeyPressed, 0}, 100000), refusal);
    EXPECT_FALSE(judge.verdict().live);
    EXPECT_TRUE(judge.inShift());
}

}  // namespace
}  // namespace tsubahaki::server::proof
