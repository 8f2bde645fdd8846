// A shift recorded through the keyboard's answers and played back from them: the same seed and
// answers give the same pictures, the same console text and the same pay.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string_view>
#include <vector>

#include "draw/raster_surface.h"
#include "game/game_flow.h"
#include "keys/keyboard.h"
#include "replay/recording_keyboard.h"
#include "replay/replay_keyboard.h"
#include "support/fake_console.h"
#include "support/fake_result_keeper.h"
#include "support/scratch_directory.h"
#include "timing/paced_clock.h"

namespace tsubahaki::game {
namespace {

using replay::Answer;
using testing::charKey;

constexpr std::uint32_t SEED = 20240607;
constexpr std::uint16_t VK_RIGHT = 0x27;
constexpr std::uint32_t LEFT_CTRL = 0x0008;

// A hash of the whole raster at every wait: the pictures the player was shown, in order.
class PictureLog : public timing::WaitListener {
public:
    explicit PictureLog(const draw::RasterSurface& raster) : raster_(raster) {}
    void aboutToWait(timing::Wait) override {
        const auto& pixels = raster_.bitmap().pixels();
        const std::string_view bytes(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(draw::Colour));
        hashes.push_back(std::hash<std::string_view>{}(bytes));
    }
    std::vector<std::size_t> hashes;

private:
    const draw::RasterSurface& raster_;
};

// In a live run the picture is shown when a key read waits: at the key waits of the story, not
// at the reads of the shift that a key test announced.
class KeyWaitsShown : public keys::KeySource {
public:
    KeyWaitsShown(keys::KeySource& keys, PictureLog& log) : keys_(keys), log_(log) {}
    int keyPressed() override {
        announced_ = keys_.keyPressed() != 0;
        return announced_ ? 1 : 0;
    }
    int readKey() override {
        if (!announced_) log_.aboutToWait(timing::Wait::Key);
        announced_ = false;
        return keys_.readKey();
    }

private:
    keys::KeySource& keys_;
    PictureLog& log_;
    bool announced_ = false;
};

struct EncodingSink : replay::AnswerSink {
    replay::AnswerEncoder encoder;
    std::vector<Answer> answers;
    void record(Answer answer) override {
        encoder.add(answer);
        answers.push_back(answer);
    }
};

struct RunResult {
    int status = -1;
    std::string out;
    std::vector<std::size_t> pictures;
};

// A live run of scripted keys, recorded into sink.
RunResult recordRun(const std::vector<keys::KeyEvent>& keys, EncodingSink& sink) {
    testing::FakeConsoleInput input;
    for (const auto& key : keys) input.push(key);
    keys::Keyboard keyboard(input);
    replay::RecordingKeyboard recording(keyboard, sink);
    draw::RasterSurface raster;
    PictureLog log(raster);
    KeyWaitsShown shownKeys(recording, log);
    testing::FakeClock fakeClock;
    timing::GameClock clock(fakeClock, &log);
    game::Random random;
    std::ostringstream out;
    std::ostringstream err;
    testing::FakeResultKeeper results;  // kept: the live run goes on to its last key wait
    Platform platform{raster, shownKeys, clock, random, out, err, results, [] { return SEED; }};
    RunResult result;
    result.status = runGame(platform);
    result.out = out.str();
    result.pictures = log.hashes;
    return result;
}

// The run played back from recorded answers, as fast as possible.
RunResult replayRun(std::span<const std::uint8_t> answers, std::optional<replay::ReplayEnded>& ended) {
    draw::RasterSurface raster;
    PictureLog log(raster);
    timing::InstantClock instant;
    replay::RecordedAnswers recorded(answers);
    replay::ReplayKeyboard keys(recorded, instant, 0, log);
    timing::GameClock clock(instant, &keys);
    game::Random random;
    std::ostringstream out;
    std::ostringstream err;
    NoResultKeeper results;
    Platform platform{raster, keys, clock, random, out, err, results, [] { return SEED; }};
    RunResult result;
    try {
        result.status = runGame(platform);
    } catch (const replay::ReplayEnded& end) {
        ended = end;
    }
    result.out = out.str();
    result.pictures = log.hashes;
    return result;
}

// Greeting and title, walk right into reach of the cars, then spit and steer with a two-step
// key among the presses.
std::vector<keys::KeyEvent> shiftKeys() {
    std::vector<keys::KeyEvent> keys{charKey('g'), charKey('h')};
    for (int i = 0; i < 57; ++i) keys.push_back(charKey('d'));
    for (int i = 0; i < 400; ++i) {
        keys.push_back(charKey(i % 7 == 3 ? 'w' : (i % 11 == 5 ? 's' : 't')));
        if (i % 50 == 0) keys.push_back(testing::specialKey(VK_RIGHT, LEFT_CTRL));
    }
    return keys;
}

TEST(ReplayTest, AReplayedShiftShowsTheSamePicturesTextAndPay) {
    testing::ScratchDirectory directory;
    EncodingSink sink;
    const RunResult recorded = recordRun(shiftKeys(), sink);
    ASSERT_EQ(recorded.status, 0);
    std::filesystem::remove("quelp.dat");

    std::optional<replay::ReplayEnded> ended;
    const RunResult replayed = replayRun(sink.encoder.bytes(), ended);
    EXPECT_FALSE(ended) << "the replay reaches the ending";
    EXPECT_EQ(replayed.status, 0);
    EXPECT_FALSE(std::filesystem::exists("quelp.dat")) << "a replay leaves the ranking file alone";

    // The live run goes on to the ranking and a last key wait; the replay ends with the ending.
    const std::string payLine = "\x8b\x8b\x97\xbf\x82\xcd";  // 給料は, in code page 932
    const std::size_t pay = replayed.out.find(payLine);
    ASSERT_NE(pay, std::string::npos) << "the normal ending with its pay";
    EXPECT_EQ(recorded.out.substr(0, replayed.out.size()), replayed.out);
    EXPECT_EQ(recorded.out.find(payLine), pay);
    ASSERT_EQ(recorded.pictures.size(), replayed.pictures.size() + 1) << "the recorded run's last key wait";
    EXPECT_TRUE(std::equal(replayed.pictures.begin(), replayed.pictures.end(), recorded.pictures.begin()));
    EXPECT_GT(replayed.pictures.size(), 1500u) << "every tick's picture";
}

TEST(ReplayTest, AStoppedRecordingReplaysUpToWhereItStopped) {
    testing::ScratchDirectory directory;
    EncodingSink sink;
    const RunResult recorded = recordRun(shiftKeys(), sink);
    for (const std::size_t kept : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{300}, sink.answers.size() - 3}) {
        replay::AnswerEncoder cut;
        for (std::size_t i = 0; i < kept; ++i) cut.add(sink.answers[i]);
        std::optional<replay::ReplayEnded> ended;
        const RunResult replayed = replayRun(cut.bytes(), ended);
        ASSERT_TRUE(ended) << kept;
        EXPECT_FALSE(ended->mismatched());
        EXPECT_EQ(ended->answersGiven(), kept);
        ASSERT_LE(replayed.pictures.size(), recorded.pictures.size());
        EXPECT_TRUE(std::equal(replayed.pictures.begin(), replayed.pictures.end(), recorded.pictures.begin())) << kept;
        EXPECT_EQ(recorded.out.substr(0, replayed.out.size()), replayed.out) << kept;
    }
}

}  // namespace
}  // namespace tsubahaki::game
