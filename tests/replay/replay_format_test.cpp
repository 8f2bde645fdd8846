#include "replay/replay_format.h"
#include "support/parsed_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsubahaki::replay {
namespace {

using Bytes = std::vector<std::uint8_t>;

Answer pressed(int value) { return {Question::KeyPressed, value}; }
Answer read(int code) { return {Question::ReadKey, code}; }

Bytes fileOf(const ReplayHeader& header, const std::vector<Answer>& answers) {
    Bytes bytes = encodeReplayHeader(header);
    AnswerEncoder encoder;
    for (const Answer& answer : answers) encoder.add(answer);
    bytes.insert(bytes.end(), encoder.bytes().begin(), encoder.bytes().end());
    return bytes;
}

std::vector<Answer> answersOf(const Replay& replay) {
    std::vector<Answer> answers;
    AnswerReader reader(replay.answers);
    while (const auto answer = reader.next()) answers.push_back(*answer);
    return answers;
}

std::vector<Answer> idleTicks(int count) { return std::vector<Answer>(static_cast<std::size_t>(count), pressed(0)); }

TEST(ReplayFormatTest, HeaderAndAnswersReadBackAsWritten) {
    std::vector<Answer> answers{read(-1), read(0)};
    for (const Answer& idle : idleTicks(300)) answers.push_back(idle);
    for (const Answer& answer : {pressed(1), read('t'), pressed(1), read(0), pressed(0), pressed(1), read(255),
                                 read(-128), read(-256), read('w')}) {
        answers.push_back(answer);
    }
    const ReplayHeader header{"0.1.0", 0xDEADBEEF};
    const testing::ParsedReplay parsed = testing::parsedReplay(fileOf(header, answers));
    ASSERT_TRUE(parsed.replay) << parsed.error;
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.replay->header, header);
    EXPECT_EQ(answersOf(*parsed.replay), answers);
}

TEST(ReplayFormatTest, RunsOfNoKeyTakeOneByteFor128Ticks) {
    const struct {
        int ticks;
        Bytes bytes;
    } cases[] = {{1, {0x00}}, {2, {0x01}}, {128, {0x7F}}, {129, {0x7F, 0x00}}, {1500, Bytes(11, 0x7F)}};
    for (const auto& c : cases) {
        AnswerEncoder encoder;
        for (const Answer& idle : idleTicks(c.ticks)) encoder.add(idle);
        Bytes expected = c.bytes;
        if (c.ticks == 1500) expected.push_back(1500 - 11 * 128 - 1);
        EXPECT_EQ(encoder.bytes(), expected) << c.ticks << " ticks";
    }
}

TEST(ReplayFormatTest, AKeyEndsTheRunAndTheNextIdleTickStartsAnother) {
    AnswerEncoder encoder;
    for (const Answer& answer : {pressed(0), pressed(0), pressed(1), read('d'), pressed(0), read(-3)}) encoder.add(answer);
    EXPECT_EQ(encoder.bytes(), (Bytes{0x01, 0x80, 0x81, 'd', 0x00, 0x82, 253}));
}

TEST(ReplayFormatTest, OnlyTheGrowingRunIsRewrittenAfterAWrite) {
    AnswerEncoder encoder;
    encoder.add(read('x'));
    encoder.add(pressed(0));
    EXPECT_EQ(encoder.firstUnwrittenByte(), 0u);
    encoder.markWritten();
    EXPECT_EQ(encoder.firstUnwrittenByte(), 3u) << "all written";
    encoder.add(pressed(0));
    EXPECT_EQ(encoder.firstUnwrittenByte(), 2u) << "the run's byte now counts two ticks";
    encoder.markWritten();
    encoder.add(pressed(1));
    EXPECT_EQ(encoder.firstUnwrittenByte(), 3u) << "a new record only";
}

TEST(ReplayFormatTest, AnswersAreKeptAsTheGameCanBeHandedThem) {
    const struct {
        Answer given;
        Answer kept;
    } cases[] = {{pressed(7), pressed(1)}, {pressed(-1), pressed(1)}, {pressed(0), pressed(0)},
                 {read(256), read(-1)},    {read(-257), read(-1)},   {read(-256), read(-256)},
                 {read(255), read(255)}};
    for (const auto& c : cases) {
        EXPECT_EQ(recordable(c.given), c.kept) << c.given.value;
        const testing::ParsedReplay parsed = testing::parsedReplay(fileOf({}, {c.given}));
        ASSERT_TRUE(parsed.replay);
        EXPECT_EQ(answersOf(*parsed.replay), std::vector<Answer>{c.kept}) << c.given.value;
    }
}

TEST(ReplayFormatTest, TheGameVersionIsKeptPrintableAndShort) {
    const testing::ParsedReplay parsed = testing::parsedReplay(fileOf({"1.0\n\x01" + std::string(40, 'v'), 7}, {}));
    ASSERT_TRUE(parsed.replay) << parsed.error;
    EXPECT_EQ(parsed.replay->header.gameVersion, "1.0??" + std::string(MAX_GAME_VERSION_BYTES - 5, 'v'));
}

// A recording that is stopped leaves its records up to the last one written: every such file is
// a shorter replay of the same run.
TEST(ReplayFormatTest, AFileCutAfterAnyRecordReplaysTheAnswersUpToThere) {
    const std::vector<Answer> answers{read('x'), pressed(0), pressed(0), pressed(1), read(0), pressed(1), read(116)};
    const Bytes whole = fileOf({"0.1.0", 42}, answers);
    const std::size_t header = encodeReplayHeader({"0.1.0", 42}).size();
    const struct {
        std::size_t keptBytes;
        std::size_t answers;
    } cuts[] = {{0, 0}, {2, 1}, {3, 3}, {4, 4}, {6, 5}, {7, 6}, {9, 7}};
    for (const auto& cut : cuts) {
        const testing::ParsedReplay parsed = testing::parsedReplay(std::span(whole).first(header + cut.keptBytes));
        ASSERT_TRUE(parsed.replay) << cut.keptBytes << ": " << parsed.error;
        EXPECT_EQ(answersOf(*parsed.replay), std::vector<Answer>(answers.begin(), answers.begin() + cut.answers));
    }
}

Bytes withByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

TEST(ReplayFormatTest, MalformedFilesAreRefusedWithAOneLineReason) {
    const Bytes good = fileOf({"0.1.0", 42}, {read('x'), pressed(0), pressed(1), read(0)});
    const std::size_t header = encodeReplayHeader({"0.1.0", 42}).size();
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"empty", {}, "not a tsubahaki replay"},
        {"a picture", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0}, "not a tsubahaki replay"},
        {"half a magic", {'T', 'S', 'U', 'B'}, "not a tsubahaki replay"},
        {"magic in lower case", withByte(good, 0, 't'), "not a tsubahaki replay"},
        {"no format", Bytes(good.begin(), good.begin() + 8), "the replay is cut short"},
        {"format 0", withByte(good, 8, 0), "the replay is damaged at byte 8"},
        {"a newer format", withByte(good, 8, REPLAY_FORMAT_VERSION + 1),
         "made by a newer tsubahaki (replay format " + std::to_string(REPLAY_FORMAT_VERSION + 1) + ")"},
        {"the newest format", withByte(good, 8, 255), "made by a newer tsubahaki (replay format 255)"},
        {"no version length", Bytes(good.begin(), good.begin() + 9), "the replay is cut short"},
        {"a version too long", withByte(good, 9, 33), "the replay is damaged at byte 9"},
        {"a version longer than the file", withByte(good, 9, 32), "the replay is cut short"},
        {"a control byte in the version", withByte(good, 11, '\n'), "the replay is damaged at byte 11"},
        {"half a seed", Bytes(good.begin(), good.begin() + header - 2), "the replay is cut short"},
        {"an unknown record", withByte(good, header + 2, 0x84),
         "the replay is damaged at byte " + std::to_string(header + 2)},
        {"a record after the end", withByte(good, header + 2, 0x83),
         "the replay is damaged at byte " + std::to_string(header + 3)},
        {"an end record in format 1", withByte(withByte(good, 8, 1), header + 2, 0x83),
         "the replay is damaged at byte " + std::to_string(header + 2)},
        {"format 1 ended last", [&] {
             Bytes ended = withByte(good, 8, 1);
             ended.push_back(0x83);
             return ended;
         }(),
         "the replay is damaged at byte " + std::to_string(good.size())},
        {"a record of 0xFF", withByte(good, header, 0xFF), "the replay is damaged at byte " + std::to_string(header)},
        {"a key code cut off", Bytes(good.begin(), good.end() - 1), "the replay is cut short"},
        {"too large", [&] {
             Bytes huge = good;
             huge.resize(MAX_REPLAY_BYTES + 1, 0x00);
             return huge;
         }(),
         "the file is too large to be a replay"},
    };
    for (const auto& c : cases) {
        const testing::ParsedReplay parsed = testing::parsedReplay(c.bytes);
        EXPECT_FALSE(parsed.replay) << c.name;
        EXPECT_EQ(parsed.error, c.reason) << c.name;
    }
}

// The recorder's end record closes the answers; a file of the first format, which had none, reads
// as it always did.
TEST(ReplayFormatTest, TheEndRecordClosesTheAnswersAndOldFilesReadWithoutIt) {
    const std::vector<Answer> answers{read('x'), pressed(0), pressed(0)};
    Bytes finished = fileOf({"0.1.0", 42}, answers);
    AnswerEncoder encoder;
    encoder.add(pressed(0));
    encoder.finish();
    EXPECT_EQ(encoder.bytes(), (Bytes{0x00, 0x83})) << "the run is closed, never counted on after the end";
    finished.push_back(0x83);
    const struct {
        const char* name;
        Bytes bytes;
        bool finished;
    } cases[] = {
        {"ended by its recorder", finished, true},
        {"stopped without an end", fileOf({"0.1.0", 42}, answers), false},
        {"of format 1", withByte(fileOf({"0.1.0", 42}, answers), 8, 1), false},
    };
    for (const auto& c : cases) {
        const testing::ParsedReplay parsed = testing::parsedReplay(c.bytes);
        ASSERT_TRUE(parsed.replay) << c.name << ": " << parsed.error;
        EXPECT_EQ(parsed.replay->finished, c.finished) << c.name;
        EXPECT_EQ(answersOf(*parsed.replay), answers) << c.name;
    }
}

TEST(ReplayFormatTest, TheReaderCountsTheAnswersItHandedOut) {
    const testing::ParsedReplay parsed =
        testing::parsedReplay(fileOf({}, {pressed(0), pressed(0), pressed(0), read(1)}));
    ASSERT_TRUE(parsed.replay);
    AnswerReader reader(parsed.replay->answers);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.count(), 4u);
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.count(), 4u);
}

}  // namespace
}  // namespace tsubahaki::replay
