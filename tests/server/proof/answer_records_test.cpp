// The answers as records: decoded from a replay's bytes or a live frame, and written as a .rep
// file the game reads back.

#include <gtest/gtest.h>

#include "replay/replay_format.h"
#include "server/proof/run_proof.h"
#include "support/recorded_run.h"

namespace tsubahaki::server::proof {
namespace {

using replay::Answer;
using replay::Question;

std::optional<DecodedAnswers> decode(std::vector<std::uint8_t> bytes, std::string& error) {
    return decodeAnswers(bytes, error);
}

TEST(DecodeAnswersTest, ARunsRecordsDecodeToItsAnswers) {
    const testing::RecordedRun run = testing::recordRun(3, testing::fullShiftScript());
    std::string error;
    const std::vector<std::uint8_t> records = answerRecords(run.answers);
    const auto closed = decodeAnswers(records, error);
    ASSERT_TRUE(closed) << error;
    EXPECT_EQ(closed->answers, run.answers);
    EXPECT_TRUE(closed->finished);
    // A live frame carries no end record, and may be any whole records of the run.
    const auto open = decodeAnswers(std::span(records).first(records.size() - 1), error);
    ASSERT_TRUE(open) << error;
    EXPECT_EQ(open->answers, run.answers);
    EXPECT_FALSE(open->finished);
}

TEST(DecodeAnswersTest, RecordsThatHoldNoRunAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reasonHolds;
    };
    const std::vector<Case> cases = {
        {"a read cut short", {0x80, 0x81}, "cut short at byte 1"},
        {"no record starts with 0x84", {0x00, 0x84}, "at byte 1"},
        {"answers after the end", {0x80, 0x83, 0x00}, "follow the end record"},
        {"more than a run is asked", std::vector<std::uint8_t>(24, 0x7F), "more answers"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decode(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.reasonHolds), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    const auto readKeys = decode({0x81, 'g', 0x82, 0xFF, 0x02}, error);
    ASSERT_TRUE(readKeys) << error;
    const std::vector<Answer> expected = {{Question::ReadKey, 'g'},
                                          {Question::ReadKey, -1},
                                          {Question::KeyPressed, 0},
                                          {Question::KeyPressed, 0},
                                          {Question::KeyPressed, 0}};
    EXPECT_EQ(readKeys->answers, expected);
}

TEST(ReplayFileTest, TheFileIsAReplayOfTheRunWithItsSeed) {
    const testing::RecordedRun run = testing::recordRun(0xDEADBEEF, testing::collapseScript());
    const std::vector<std::uint8_t> file = replayFile(run.seed, run.answers);
    std::string error;
    const auto parsed = replay::parseReplay(file, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->header.seed, 0xDEADBEEFu);
    EXPECT_EQ(parsed->header.gameVersion, gameVersion());
    EXPECT_TRUE(parsed->finished);
    const auto decoded = decodeAnswers(parsed->answers, error);
    ASSERT_TRUE(decoded) << error;
    const RunVerdict verdict = verifyRun(parsed->header.seed, decoded->answers);
    EXPECT_EQ(verdict.outcome, Outcome::Finished);
    EXPECT_EQ(verdict.pay, run.pays[0]);
}

}  // namespace
}  // namespace tsubahaki::server::proof
