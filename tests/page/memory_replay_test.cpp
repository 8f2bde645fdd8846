/*
 * Feeds one list of answers to the in-memory replay and checks its bytes in two ways: against the
 * file that ReplayRecorder writes for the same header, and by parsing them again after each
 * answer.
 */
#include "page/memory_replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay/replay_recorder.h"
#include "support/scratch_directory.h"

namespace tsubahaki::page {
namespace {

using replay::Answer;
using replay::Question;

// Mixes both question kinds with repeated, zero and negative values, so a replay that merged equal
// neighbours or lost a sign would not read back the same.
const std::vector<Answer> ANSWERS = {
    {Question::ReadKey, 'a'},     {Question::KeyPressed, 0}, {Question::KeyPressed, 0}, {Question::KeyPressed, 1},
    {Question::ReadKey, 0},       {Question::KeyPressed, 1}, {Question::ReadKey, 116},  {Question::ReadKey, -30},
    {Question::KeyPressed, 0},
};

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(MemoryReplayTest, HoldsByteForByteWhatTheTerminalGamesRecordingWrites) {
    testing::ScratchDirectory directory;
    const replay::ReplayHeader header{"0.1.0", 1734567890};
    std::string error;
    auto recorder = replay::ReplayRecorder::create("run.rep", header, error);
    ASSERT_TRUE(recorder) << error;
    MemoryReplay memory(header);
    for (const Answer& answer : ANSWERS) {
        recorder->record(answer);
        memory.record(answer);
    }
    // The recorder is still open at this point, so the comparison holds only if each recorded
    // answer has already reached the file.
    EXPECT_EQ(memory.bytes(), fileBytes("run.rep"));
}

TEST(MemoryReplayTest, ItsBytesAreAReplayOfTheAnswersAtEveryMoment) {
    MemoryReplay memory({"0.1.0", 7});
    for (std::size_t given = 0; given < ANSWERS.size(); ++given) {
        memory.record(ANSWERS[given]);
        const std::vector<std::uint8_t> bytes = memory.bytes();
        std::string error;
        const std::optional<replay::Replay> parsed = replay::parseReplay(bytes, error);
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(parsed->header.seed, 7u);
        replay::AnswerReader reader(parsed->answers);
        // After answer number given, the replay must yield answers 0 to given in order and then
        // nothing: with given = 2, three answers and an empty fourth read.
        for (std::size_t i = 0; i <= given; ++i) EXPECT_EQ(reader.next(), ANSWERS[i]);
        EXPECT_FALSE(reader.next());
    }
}

}  // namespace
}  // namespace tsubahaki::page
