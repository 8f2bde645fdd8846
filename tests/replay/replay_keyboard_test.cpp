#include "replay/replay_keyboard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <vector>

#include "keys/keyboard.h"
#include "replay/recording_keyboard.h"
#include "replay/replay_file.h"
#include "replay/replay_recorder.h"
#include "support/fake_console.h"
#include "support/file_size_cap.h"
#include "support/parsed_replay.h"
#include "support/scratch_directory.h"
#include "timing/paced_clock.h"

namespace tsubahaki::replay {
namespace {

using testing::charKey;
using testing::FakeConsoleInput;
using testing::specialKey;

constexpr std::uint16_t VK_RIGHT = 0x27;
constexpr std::uint32_t LEFT_CTRL = 0x0008;

struct CollectingSink : AnswerSink {
    std::vector<Answer> answers;
    void record(Answer answer) override { answers.push_back(answer); }
};

struct CountingListener : timing::WaitListener {
    int keyWaits = 0;
    int pauses = 0;
    void aboutToWait(timing::Wait wait) override { (wait == timing::Wait::Key ? keyWaits : pauses) += 1; }
};

// The end of the replay that the call ran into, if it did.
std::optional<ReplayEnded> endOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ReplayEnded& ended) {
        return ended;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> answerBytes(const std::vector<Answer>& answers) {
    AnswerEncoder encoder;
    for (const Answer& answer : answers) encoder.add(answer);
    return encoder.bytes();
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RecordingKeyboardTest, PassesTheKeyboardsAnswersOnAndKeepsThemInOrder) {
    FakeConsoleInput input;
    keys::Keyboard keyboard(input);
    CollectingSink sink;
    RecordingKeyboard recording(keyboard, sink);
    input.push({charKey('w'), specialKey(VK_RIGHT, LEFT_CTRL)});
    EXPECT_EQ(recording.keyPressed(), 1);
    EXPECT_EQ(recording.readKey(), 'w');
    EXPECT_EQ(recording.readKey(), 0) << "Ctrl+Right: two steps";
    EXPECT_EQ(recording.keyPressed(), 1) << "its second code is pending";
    EXPECT_EQ(recording.readKey(), 116);
    EXPECT_EQ(recording.keyPressed(), 0);
    EXPECT_EQ(recording.readKey(), -1) << "the script ran out: a failed read";
    EXPECT_EQ(sink.answers, (std::vector<Answer>{{Question::KeyPressed, 1}, {Question::ReadKey, 'w'},
                                                 {Question::ReadKey, 0}, {Question::KeyPressed, 1},
                                                 {Question::ReadKey, 116}, {Question::KeyPressed, 0},
                                                 {Question::ReadKey, -1}}));
}

// The terminal and the page tell a replay that does not fit in the same words, by the answers
// it gave before the one that did not fit.
TEST(ReplayEndedTest, AMisfitIsToldByTheAnswersGivenFirst) {
    EXPECT_EQ(ReplayEnded(true, 0).misfit(), "does not fit this game after 0 answers");
    EXPECT_EQ(ReplayEnded(true, 1234).misfit(), "does not fit this game after 1234 answers");
}

TEST(ReplayKeyboardTest, AnswersFromTheRecordsAndShowsThePictureAtEachKeyWait) {
    const auto bytes = answerBytes({{Question::ReadKey, 'x'}, {Question::KeyPressed, 0}, {Question::KeyPressed, 1},
                                    {Question::ReadKey, 't'}});
    timing::InstantClock pace;
    CountingListener listener;
    RecordedAnswers answers(bytes);
    ReplayKeyboard replay(answers, pace, 2000, listener);
    EXPECT_EQ(replay.readKey(), 'x');
    EXPECT_EQ(listener.keyWaits, 1);
    EXPECT_EQ(pace.tickCount(), 2000u) << "a key wait lingers on its picture";
    EXPECT_EQ(replay.keyPressed(), 0);
    EXPECT_EQ(replay.keyPressed(), 1);
    EXPECT_EQ(replay.readKey(), 't');
    EXPECT_EQ(listener.keyWaits, 1) << "a key the key test announced is read without a wait";
    EXPECT_EQ(pace.tickCount(), 2000u);
}

TEST(ReplayKeyboardTest, RunningOutAtAKeyWaitEndsTheReplayOnItsPicture) {
    const auto bytes = answerBytes({{Question::ReadKey, 'x'}});
    timing::InstantClock pace;
    CountingListener listener;
    RecordedAnswers answers(bytes);
    ReplayKeyboard replay(answers, pace, 0, listener);
    EXPECT_EQ(replay.readKey(), 'x');
    const auto ended = endOf([&] { replay.readKey(); });
    ASSERT_TRUE(ended) << "no answer left";
    EXPECT_FALSE(ended->mismatched());
    EXPECT_EQ(ended->answersGiven(), 1u);
    EXPECT_EQ(listener.keyWaits, 2) << "the wait's picture was shown first";
}

void expectRanOutAfter(ReplayKeyboard& replay, std::size_t answers) {
    const auto ended = endOf([&] { replay.aboutToWait(timing::Wait::Pause); });
    ASSERT_TRUE(ended) << "no answer left";
    EXPECT_FALSE(ended->mismatched());
    EXPECT_EQ(ended->answersGiven(), answers);
}

// The tick in which the records run out is drawn to its end with no key, but never shown.
TEST(ReplayKeyboardTest, RunningOutInsideATickEndsTheReplayAtItsPause) {
    timing::InstantClock pace;
    {
        const auto bytes = answerBytes({{Question::KeyPressed, 0}});
        CountingListener listener;
        RecordedAnswers answers(bytes);
        ReplayKeyboard replay(answers, pace, 0, listener);
        EXPECT_EQ(replay.keyPressed(), 0);
        replay.aboutToWait(timing::Wait::Pause);
        EXPECT_EQ(listener.pauses, 1) << "a recorded tick is shown";
        EXPECT_EQ(replay.keyPressed(), 0) << "no key in the tick that ran out";
        expectRanOutAfter(replay, 1);
        EXPECT_EQ(listener.pauses, 1) << "that tick is not shown";
    }
    const auto bytes = answerBytes({{Question::KeyPressed, 1}});
    CountingListener listener;
    RecordedAnswers answers(bytes);
    ReplayKeyboard replay(answers, pace, 0, listener);
    EXPECT_EQ(replay.keyPressed(), 1);
    EXPECT_EQ(replay.readKey(), -1) << "the key the recording never got to: a failed read, matching no key";
    expectRanOutAfter(replay, 1);
    EXPECT_EQ(listener.pauses + listener.keyWaits, 0);
}

TEST(ReplayKeyboardTest, AnsweringAnotherQuestionEndsTheReplayAtOnce) {
    const auto bytes = answerBytes({{Question::KeyPressed, 0}, {Question::ReadKey, 'x'}});
    timing::InstantClock pace;
    timing::NoWaitListener nobody;
    RecordedAnswers answers(bytes);
    ReplayKeyboard replay(answers, pace, 0, nobody);
    const auto ended = endOf([&] { replay.readKey(); });
    ASSERT_TRUE(ended) << "the record answers keyPressed";
    EXPECT_TRUE(ended->mismatched());
    EXPECT_EQ(ended->answersGiven(), 0u);
}

// Answers that come only after some waits, as from a file still being written; then an end.
class LateAnswers final : public AnswerSource {
public:
    // Each answer comes after that many waits for it.
    LateAnswers(std::vector<std::pair<int, Answer>> script, AnswersEnd end)
        : script_(std::move(script)), end_(std::move(end)) {}
    std::optional<Answer> next() override {
        if (given_ == script_.size() || waited_ < script_[given_].first) return std::nullopt;
        waited_ = 0;
        return script_[given_++].second;
    }
    bool waitForMore() override {
        ++waited_;
        ++waits;
        return given_ < script_.size();
    }
    std::size_t count() const override { return given_; }
    AnswersEnd end() const override { return end_; }
    int waits = 0;

private:
    std::vector<std::pair<int, Answer>> script_;
    AnswersEnd end_;
    std::size_t given_ = 0;
    int waited_ = 0;
};

struct WaitLog : timing::WaitListener {
    std::vector<std::string> calls;
    void aboutToWait(timing::Wait wait) override { calls.push_back(wait == timing::Wait::Key ? "key" : "pause"); }
    void stillWaiting(timing::Wait wait) override {
        calls.push_back(wait == timing::Wait::Key ? "still key" : "still pause");
    }
};

// At a key wait the picture is finished, so it is shown again while the answer is waited for (a
// resized window gets it); inside a tick it is not, and the tick goes on once the answer came.
TEST(ReplayKeyboardTest, AnAnswerNotThereYetIsWaitedForShowingOnlyAFinishedPicture) {
    LateAnswers answers({{2, {Question::ReadKey, 'q'}}, {3, {Question::KeyPressed, 1}}, {1, {Question::ReadKey, 'd'}}},
                        {false, "the recording has stopped"});
    timing::InstantClock pace;
    WaitLog log;
    ReplayKeyboard replay(answers, pace, 0, log);
    EXPECT_EQ(replay.readKey(), 'q');
    EXPECT_EQ(log.calls, (std::vector<std::string>{"key", "still key", "still key"}));
    log.calls.clear();
    EXPECT_EQ(replay.keyPressed(), 1);
    EXPECT_EQ(replay.readKey(), 'd') << "the key the key test announced, waited for inside the tick";
    EXPECT_TRUE(log.calls.empty()) << "an unfinished tick is never shown";
    EXPECT_EQ(answers.waits, 6);
    EXPECT_EQ(pace.tickCount(), 0u) << "no lingering after a key waited for";
    const auto ended = endOf([&] { replay.keyPressed(); });
    EXPECT_FALSE(ended) << "the tick is drawn to its end";
    const auto atPause = endOf([&] { replay.aboutToWait(timing::Wait::Pause); });
    ASSERT_TRUE(atPause);
    EXPECT_FALSE(atPause->mismatched());
    EXPECT_EQ(atPause->answersGiven(), 3u);
    EXPECT_EQ(atPause->end().note, "the recording has stopped") << "the source's word on its end goes with the end";
}

TEST(ReplayRecorderTest, TheFileHoldsEveryAnswerAsSoonAsItIsGiven) {
    testing::ScratchDirectory directory;
    std::string error;
    const ReplayHeader header{"0.1.0", 1234};
    auto recorder = ReplayRecorder::create("run.rep", header, error);
    ASSERT_TRUE(recorder) << error;
    std::vector<std::uint8_t> expected = encodeReplayHeader(header);
    EXPECT_EQ(fileBytes("run.rep"), expected) << "the header before the game starts";
    const std::vector<Answer> answers{{Question::ReadKey, 'x'}, {Question::KeyPressed, 0}, {Question::KeyPressed, 0},
                                      {Question::KeyPressed, 1}, {Question::ReadKey, -3}};
    AnswerEncoder encoder;
    for (const Answer& answer : answers) {
        recorder->record(answer);
        encoder.add(answer);
        std::vector<std::uint8_t> now = expected;
        now.insert(now.end(), encoder.bytes().begin(), encoder.bytes().end());
        EXPECT_EQ(fileBytes("run.rep"), now) << "after " << encoder.bytes().size() << " bytes";
    }
    EXPECT_FALSE(recorder->failed());
    const testing::ParsedReplay parsed = testing::readReplay("run.rep");
    ASSERT_TRUE(parsed.replay) << parsed.error;
    EXPECT_EQ(parsed.replay->header, header);
}

TEST(ReplayRecorderTest, FinishingEndsTheFileWithTheEndRecordOnce) {
    testing::ScratchDirectory directory;
    std::string error;
    auto recorder = ReplayRecorder::create("run.rep", {"0.1.0", 1}, error);
    ASSERT_TRUE(recorder) << error;
    recorder->record({Question::ReadKey, 'x'});
    recorder->record({Question::KeyPressed, 0});
    recorder->finish();
    recorder->finish();
    recorder->record({Question::KeyPressed, 0});
    const std::vector<std::uint8_t> bytes = fileBytes("run.rep");
    ASSERT_GE(bytes.size(), 4u);
    const std::vector<std::uint8_t> answers(bytes.end() - 4, bytes.end());
    EXPECT_EQ(answers, (std::vector<std::uint8_t>{0x81, 'x', 0x00, 0x83}))
        << "one end record, the run before it never counted on again";
    EXPECT_FALSE(recorder->failed());
    const testing::ParsedReplay parsed = testing::readReplay("run.rep");
    ASSERT_TRUE(parsed.replay) << parsed.error;
    EXPECT_TRUE(parsed.replay->finished);
}

// Past a file-size limit the recorder stops as on a full disk, keeping what fitted, and says why;
// a limit that leaves no room for the header refuses the file at once.
TEST(ReplayRecorderTest, AFileSizeLimitStopsTheReplayWithItsReason) {
    testing::ScratchDirectory directory;
    std::string error;
    const std::size_t headerSize = encodeReplayHeader({"0.1.0", 1}).size();
    {
        const testing::FileSizeCap cap(headerSize + 3);
        ASSERT_TRUE(cap.capped());
        auto recorder = ReplayRecorder::create("run.rep", {"0.1.0", 1}, error);
        ASSERT_TRUE(recorder) << error;
        for (int key = 'a'; key <= 'e'; ++key) recorder->record({Question::ReadKey, key});
        EXPECT_TRUE(recorder->failed());
        EXPECT_EQ(recorder->failure(), std::strerror(EFBIG));
        EXPECT_EQ(fileBytes("run.rep").size(), headerSize + 3) << "written up to the limit, no further";
    }
    const testing::FileSizeCap cap(headerSize - 1);
    EXPECT_FALSE(ReplayRecorder::create("small.rep", {"0.1.0", 1}, error));
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_FALSE(std::filesystem::exists("small.rep"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1)
        << "no temporary file left beside it";
}

TEST(ReplayRecorderTest, APathThatCannotBeWrittenIsRefusedWithTheReason) {
    testing::ScratchDirectory directory;
    std::filesystem::create_directory("a directory");
    std::string error;
    EXPECT_FALSE(ReplayRecorder::create("no/such/dir/run.rep", {}, error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(ReplayRecorder::create("a directory", {}, error));
    EXPECT_EQ(error, "Is a directory");
}

TEST(ReplayFileTest, MissingOrUnreadableFilesAreRefusedWithTheReason) {
    testing::ScratchDirectory directory;
    std::filesystem::create_directory("a directory");
    EXPECT_EQ(testing::readReplay("missing.rep").error, "No such file or directory");
    // Only a regular file is read: a FIFO with no writer would hold the game before it starts.
    EXPECT_EQ(testing::readReplay("a directory").error, "it is not a regular file");
    ASSERT_EQ(::mkfifo("fifo.rep", 0600), 0);
    EXPECT_EQ(testing::readReplay("fifo.rep").error, "it is not a regular file");
    EXPECT_EQ(testing::readReplay("/dev/zero").error, "it is not a regular file");
    std::ofstream("text.rep") << "hello\n";
    EXPECT_EQ(testing::readReplay("text.rep").error, "not a tsubahaki replay");
}

TEST(InstantClockTest, APauseLastsItsRuleLengthOnTheGamesClockWithoutWaiting) {
    timing::InstantClock instant;
    timing::GameClock clock(instant);
    clock.pauseMs(9);
    EXPECT_EQ(clock.clockMs(), 10) << "the first reading more than 9 ms on";
    for (int tick = 0; tick < 1499; ++tick) clock.pauseMs(9);
    EXPECT_EQ(clock.clockMs(), 15000);
}

}  // namespace
}  // namespace tsubahaki::replay
