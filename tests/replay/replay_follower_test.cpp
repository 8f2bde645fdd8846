#include "replay/replay_follower.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "replay/growing_answers.h"
#include "replay/replay_recorder.h"
#include "support/fake_console.h"
#include "support/parsed_replay.h"
#include "support/scratch_directory.h"

namespace tsubahaki::replay {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Taken = GrowingAnswers::Taken;

Answer pressed(int value) { return {Question::KeyPressed, value}; }
Answer read(int code) { return {Question::ReadKey, code}; }

// Everything the answers hold now, one by one.
std::vector<Answer> drain(GrowingAnswers& growing) {
    std::vector<Answer> answers;
    while (const auto answer = growing.next()) answers.push_back(*answer);
    return answers;
}

// Takes the file as it stands, read from where the answers ask to read again.
Taken takeFile(GrowingAnswers& growing, const Bytes& file) {
    return growing.take(std::span(file).subspan(std::min(growing.rereadFrom(), file.size())));
}

// A recording seen by a follower at every step of its writing: after every write, and in the
// middle of each write of two bytes. Whatever it looks at, it hands out the recorded answers,
// in order, and nothing more.
TEST(GrowingAnswersTest, AFileReadAtEveryStepOfItsWritingGivesTheRecordedAnswers) {
    std::vector<Answer> answers{read('q'), read('z')};
    for (int tick = 0; tick < 300; ++tick) {
        answers.push_back(pressed(tick % 7 == 3 ? 1 : 0));
        if (tick % 7 == 3) answers.push_back(read(tick % 2 ? 'd' : -3));
    }
    AnswerEncoder encoder;
    GrowingAnswers growing;
    std::vector<Answer> seen;
    const auto look = [&](const Bytes& file) {
        ASSERT_NE(takeFile(growing, file), Taken::Rewritten) << file.size() << " bytes";
        for (const Answer& answer : drain(growing)) seen.push_back(answer);
    };
    for (const Answer& answer : answers) {
        encoder.add(answer);
        const Bytes file = encoder.bytes();
        if (answer.question == Question::ReadKey) look(Bytes(file.begin(), file.end() - 1));  // the code not there yet
        look(file);
        EXPECT_EQ(seen.size(), growing.count());
    }
    EXPECT_FALSE(growing.finished());
    encoder.finish();
    look(encoder.bytes());
    EXPECT_TRUE(growing.finished());
    EXPECT_FALSE(growing.damagedAt());
    EXPECT_EQ(seen, answers);
}

TEST(GrowingAnswersTest, ARecordCutInItsWriteIsWaitedForAndARunIsCountedOn) {
    GrowingAnswers growing;
    EXPECT_EQ(growing.take(Bytes{0x81}), Taken::More);
    EXPECT_TRUE(drain(growing).empty()) << "a key code not written yet is not read";
    EXPECT_EQ(growing.take(Bytes{0x81}), Taken::Nothing);
    EXPECT_EQ(growing.take(Bytes{0x81, 'x', 0x00}), Taken::More);
    EXPECT_EQ(drain(growing), (std::vector<Answer>{read('x'), pressed(0)}));
    EXPECT_EQ(growing.take(Bytes{0x02}), Taken::More) << "the run's byte counted up in place";
    EXPECT_EQ(drain(growing), (std::vector<Answer>{pressed(0), pressed(0)}));
    EXPECT_EQ(growing.take(Bytes{0x02, 0x80}), Taken::More);
    EXPECT_EQ(drain(growing), (std::vector<Answer>{pressed(1)}));
    EXPECT_EQ(growing.count(), 5u);
}

TEST(GrowingAnswersTest, BytesThatDoNotGoOnFromTheOnesTakenAreNoLongerTheSameAnswers) {
    const struct {
        const char* name;
        Bytes first;
        Bytes again;  // read again from the last byte taken
    } cases[] = {
        {"the file cut short", {0x80, 0x00}, {}},
        {"a run counted down", {0x05}, {0x03}},
        {"a run turned into a key", {0x05}, {0x80}},
        {"a key code changed", {0x81, 'x'}, {'y'}},
        {"a byte that looks like a run inside a key's record", {0x81, 0x05}, {0x06}},
        {"a key test changed", {0x80}, {0x00}},
    };
    for (const auto& c : cases) {
        GrowingAnswers growing;
        ASSERT_EQ(growing.take(c.first), Taken::More) << c.name;
        drain(growing);
        EXPECT_EQ(growing.take(c.again), Taken::Rewritten) << c.name;
    }
}

TEST(GrowingAnswersTest, TheEndRecordFinishesAndARecordNoRecorderWritesIsDamage) {
    const struct {
        const char* name;
        Bytes bytes;
        std::size_t answers;
        bool finished;
        std::optional<std::size_t> damagedAt;
    } cases[] = {
        {"ended", {0x80, 0x83}, 1, true, std::nullopt},
        {"a longest run that cannot grow, then the end", {0x7F, 0x83}, 128, true, std::nullopt},
        {"an unknown record", {0x00, 0x90, 0x00}, 1, false, 1},
        {"bytes after the end", {0x83, 0x00}, 0, false, 1},
    };
    for (const auto& c : cases) {
        GrowingAnswers growing;
        growing.take(c.bytes);
        EXPECT_EQ(drain(growing).size(), c.answers) << c.name;
        EXPECT_EQ(growing.finished(), c.finished) << c.name;
        EXPECT_EQ(growing.damagedAt(), c.damagedAt) << c.name;
    }
}

// The first format had no end record: in its files that byte is damage where it stands.
TEST(GrowingAnswersTest, AnEndRecordInAFormatWithoutOneIsDamage) {
    const struct {
        const char* name;
        Bytes bytes;
        std::size_t answers;
        std::optional<std::size_t> damagedAt;
    } cases[] = {
        {"an end", {0x80, 0x83}, 1, 1},
        {"an end first", {0x83}, 0, 0},
        {"an end after a longest run", {0x7F, 0x83}, 128, 1},
        {"no end", {0x80, 0x00}, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        GrowingAnswers growing(false);
        growing.take(c.bytes);
        EXPECT_EQ(drain(growing).size(), c.answers) << c.name;
        EXPECT_FALSE(growing.finished()) << c.name;
        EXPECT_EQ(growing.damagedAt(), c.damagedAt) << c.name;
    }
}

// A fake clock whose sleeps let the writer do the next thing it was given, as a recorder goes on
// while its follower sleeps.
class WriterClock final : public testing::FakeClock {
public:
    void sleepUntil(std::uint32_t tick) override {
        FakeClock::sleepUntil(tick);
        if (writes_.empty()) return;
        const std::function<void()> write = std::move(writes_.front());
        writes_.pop_front();
        write();
    }
    void whileAsleep(std::function<void()> write) { writes_.push_back(std::move(write)); }

private:
    std::deque<std::function<void()>> writes_;
};

struct ReplayFollowerTest : ::testing::Test {
    void SetUp() override {
        std::string error;
        recorder = ReplayRecorder::create("run.rep", header, error);
        ASSERT_TRUE(recorder) << error;
    }

    std::unique_ptr<ReplayFollower> follow(const std::string& path = "run.rep") {
        std::string error;
        std::optional<FollowedFile> file = FollowedFile::open(path, error);
        EXPECT_TRUE(file) << error;
        if (!file) return nullptr;
        return std::make_unique<ReplayFollower>(std::move(*file), clock);
    }

    // Waits as the game would: until an answer comes or none will.
    std::optional<Answer> nextWaited(ReplayFollower& follower) {
        for (;;) {
            if (auto answer = follower.next()) return answer;
            if (!follower.waitForMore()) return std::nullopt;
        }
    }

    testing::ScratchDirectory directory;
    const ReplayHeader header{"0.1.0", 77};
    std::unique_ptr<ReplayRecorder> recorder;
    WriterClock clock;
};

TEST_F(ReplayFollowerTest, AnswersAreWaitedForAsTheRecorderWritesThemUntilItsEnd) {
    auto follower = follow();
    ASSERT_TRUE(follower);
    EXPECT_FALSE(follower->next()) << "only the header so far";
    clock.whileAsleep([&] { recorder->record(read('q')); });
    clock.whileAsleep([] {});
    clock.whileAsleep([&] {
        recorder->record(pressed(0));
        recorder->record(pressed(0));
    });
    EXPECT_EQ(nextWaited(*follower), read('q'));
    EXPECT_EQ(clock.sleepTargets(), std::vector<std::uint32_t>{FOLLOW_POLL_MS}) << "one sleep, of a poll's length";
    EXPECT_EQ(nextWaited(*follower), pressed(0));
    EXPECT_EQ(nextWaited(*follower), pressed(0));
    EXPECT_EQ(clock.now(), 3u * FOLLOW_POLL_MS) << "a sleep between looks, never a busy wait";
    clock.whileAsleep([&] { recorder->record(pressed(0)); });
    EXPECT_EQ(nextWaited(*follower), pressed(0)) << "the run counted on in place";
    clock.whileAsleep([&] { recorder->finish(); });
    EXPECT_FALSE(nextWaited(*follower));
    EXPECT_EQ(follower->count(), 4u);
    EXPECT_FALSE(follower->end().failed);
    EXPECT_EQ(follower->end().note, "") << "a recording that ended in order ends its watcher quietly";
    EXPECT_FALSE(follower->waitForMore());
}

TEST_F(ReplayFollowerTest, AFileThatStopsGrowingEndsTheFollowingAfterTheStallLimit) {
    auto follower = follow();
    ASSERT_TRUE(follower);
    clock.whileAsleep([&] { recorder->record(read('q')); });
    std::uint32_t grewAt = 0;
    clock.whileAsleep([&] {
        clock.advance(15000);  // a player resting at a key wait, for less than the limit
        grewAt = clock.now();
        recorder->record(pressed(0));
        recorder.reset();  // then killed outright: no end record, and its lock gone with it
    });
    EXPECT_EQ(nextWaited(*follower), read('q'));
    EXPECT_EQ(nextWaited(*follower), pressed(0));
    EXPECT_FALSE(nextWaited(*follower));
    EXPECT_GE(clock.now(), grewAt + FOLLOW_STALL_MS) << "the limit counts from the last growth";
    EXPECT_LE(clock.now(), grewAt + FOLLOW_STALL_MS + FOLLOW_POLL_MS);
    EXPECT_FALSE(follower->end().failed);
    EXPECT_EQ(follower->end().note, "the replay in run.rep has not grown for 20 seconds: its recording has stopped");
}

// A recorder that is there holds its file however long it writes nothing: a player at a key wait,
// or suspended with Ctrl+Z. Its watcher waits on; once the recorder is gone, the file that has
// not grown for the stall limit ends the watcher at the next look.
TEST_F(ReplayFollowerTest, ARecorderStillThereIsWaitedForPastTheStallLimit) {
    auto follower = follow();
    ASSERT_TRUE(follower);
    clock.whileAsleep([&] { recorder->record(read('q')); });
    EXPECT_EQ(nextWaited(*follower), read('q'));
    const std::uint32_t grewAt = clock.now();
    std::uint32_t goneAt = 0;
    clock.whileAsleep([&] { clock.advance(10 * FOLLOW_STALL_MS); });  // a suspended player
    for (int look = 0; look < 3; ++look) clock.whileAsleep([] {});
    clock.whileAsleep([&] {
        goneAt = clock.now();
        recorder.reset();
    });
    EXPECT_FALSE(nextWaited(*follower));
    EXPECT_GT(goneAt, grewAt + 10 * FOLLOW_STALL_MS) << "waited for while the recorder was there";
    EXPECT_LE(clock.now(), goneAt + FOLLOW_POLL_MS) << "and not a stall limit more once it was gone";
    EXPECT_FALSE(follower->end().failed);
    EXPECT_EQ(follower->end().note, "the replay in run.rep has not grown for 20 seconds: its recording has stopped");
}

// A suspended recorder that comes back goes on where it was: its watcher takes the answers it
// writes then, and ends with the end record.
TEST_F(ReplayFollowerTest, ARecorderThatComesBackAfterALongPauseIsFollowedToItsEnd) {
    auto follower = follow();
    ASSERT_TRUE(follower);
    clock.whileAsleep([&] {
        clock.advance(3 * FOLLOW_STALL_MS);
        recorder->record(read('q'));
        recorder->finish();
    });
    EXPECT_EQ(nextWaited(*follower), read('q'));
    EXPECT_FALSE(nextWaited(*follower));
    EXPECT_EQ(follower->end().note, "") << "ended by its recorder";
}

TEST_F(ReplayFollowerTest, AFileThatCanNoLongerBeFollowedEndsWithTheReason) {
    const auto writeAt = [](std::size_t offset, const Bytes& bytes) {
        std::fstream file("run.rep", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const std::size_t headerSize = encodeReplayHeader(header).size();
    const struct {
        const char* name;
        std::function<void()> change;
        std::string reason;
    } cases[] = {
        {"truncated", [&] { std::filesystem::resize_file("run.rep", headerSize + 1); },
         "it was cut short or written over while it was followed"},
        {"emptied", [&] { std::filesystem::resize_file("run.rep", 0); },
         "it was cut short or written over while it was followed"},
        {"written over in place by another replay", [&] { writeAt(headerSize - 1, {0x01}); },
         "it was cut short or written over while it was followed"},
        {"replaced by a new recording", [&] {
             std::string error;
             ASSERT_TRUE(ReplayRecorder::create("run.rep", header, error)) << error;
         },
         "it was replaced by another file"},
        {"removed", [] { std::filesystem::remove("run.rep"); }, "it was removed"},
        {"damaged", [&] { writeAt(headerSize + 3, {0x90}); },
         "the replay is damaged at byte " + std::to_string(headerSize + 3)},
        {"grown too large", [] { std::filesystem::resize_file("run.rep", MAX_REPLAY_BYTES + 1); },
         "the file is too large to be a replay"},
    };
    for (const auto& c : cases) {
        std::string error;
        recorder = ReplayRecorder::create("run.rep", header, error);
        ASSERT_TRUE(recorder) << error;
        recorder->record(read('q'));
        recorder->record(pressed(1));
        auto follower = follow();
        ASSERT_TRUE(follower);
        EXPECT_EQ(nextWaited(*follower), read('q'));
        EXPECT_EQ(nextWaited(*follower), pressed(1));
        const std::uint32_t changedAt = clock.now();
        c.change();
        EXPECT_FALSE(nextWaited(*follower)) << c.name;
        EXPECT_TRUE(follower->end().failed) << c.name;
        EXPECT_EQ(follower->end().note, "cannot follow run.rep: " + c.reason) << c.name;
        EXPECT_LE(clock.now() - changedAt, std::uint32_t{FOLLOW_POLL_MS})
            << c.name << ": at once, not at the stall limit";
    }
}

// A replay to follow is refused as one read whole is, but for ending inside its answers.
TEST_F(ReplayFollowerTest, OpeningRefusesWhatCannotBeAReplayButTakesOneBeingWritten) {
    recorder->record(pressed(1));
    Bytes half = encodeReplayHeader(header);
    half.push_back(0x81);  // a key's record whose code is not written yet
    std::ofstream("half.rep", std::ios::binary).write(reinterpret_cast<const char*>(half.data()),
                                                      static_cast<std::streamsize>(half.size()));
    std::ofstream("text.rep") << "hello\n";
    std::filesystem::create_directory("a directory");
    const struct {
        const char* path;
        std::string error;  // empty: taken
    } cases[] = {
        {"run.rep", ""},
        {"half.rep", ""},
        {"missing.rep", "No such file or directory"},
        {"a directory", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {"text.rep", "not a tsubahaki replay"},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<FollowedFile> file = FollowedFile::open(c.path, error);
        EXPECT_EQ(file.has_value(), c.error.empty()) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        if (file) {
            EXPECT_EQ(file->header(), header) << c.path;
        }
    }
    EXPECT_EQ(testing::readReplay("half.rep").error, "the replay is cut short") << "read whole it is refused";
}

}  // namespace
}  // namespace tsubahaki::replay
