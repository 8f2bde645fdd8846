/*
 * Checks how KeyChoice picks the source of the game's keys and the listener for its waits, given a
 * keyboard, perhaps a recording sink and perhaps a replay. Fakes take the place of the keyboard,
 * the sink and the listeners and note what reaches them, so a test can also show that one was left
 * alone. The tests play the game's part: questions go to keys(), waits to waits(), and a recording
 * is closed with finishRecording() at the end. Replays are encoded from short lists of answers and
 * run on an InstantClock.
 */
#include "replay/key_choice.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "timing/paced_clock.h"

namespace tsubahaki::replay {
namespace {

constexpr int KEYBOARD_KEY = 'k';
constexpr int REPLAYED_KEY = 'r';

// A keyboard that always has its one key, and counts how often it was asked.
struct CountingKeyboard : keys::KeySource {
    // One count serves both questions; the comma operator raises it before the answer is returned.
    int asked = 0;
    int keyPressed() override { return ++asked, 0; }
    int readKey() override { return ++asked, KEYBOARD_KEY; }
};

struct CollectingSink : AnswerSink {
    std::vector<Answer> answers;
    bool finished = false;
    void record(Answer answer) override { answers.push_back(answer); }
    void finish() override { finished = true; }
};

struct CountingListener : timing::WaitListener {
    int keyWaits = 0;
    int pauses = 0;
    void aboutToWait(timing::Wait wait) override { (wait == timing::Wait::Key ? keyWaits : pauses) += 1; }
};

// Encodes the answers alone, with no file header and no end record, which is the form
// RecordedAnswers is given here.
std::vector<std::uint8_t> answerBytes(const std::vector<Answer>& answers) {
    AnswerEncoder encoder;
    for (const Answer& answer : answers) encoder.add(answer);
    return encoder.bytes();
}

// Only ReplayEnded counts as an end; another exception passes through and fails the test.
bool endsTheReplay(const std::function<void()>& call) {
    try {
        call();
    } catch (const ReplayEnded&) {
        return true;
    }
    return false;
}

// The choice as each platform makes it, whichever of a recording and a replay it has: a replay
// wins over the keyboard, recorded or not, and a recording made is finished at the run's end.
TEST(KeyChoiceTest, AReplayComesFirstThenARecordingOfTheKeyboardThenTheKeyboardAlone) {
    struct Case {
        std::string name;
        bool recorded;
        bool replayed;
        int key;
        std::vector<Answer> recordedAnswers;
    };
    // In the order the test asks: readKey() first, then keyPressed().
    const std::vector<Answer> keyboardAnswers = {{Question::ReadKey, KEYBOARD_KEY}, {Question::KeyPressed, 0}};
    const std::vector<Case> cases = {
        {"the keyboard alone", false, false, KEYBOARD_KEY, {}},
        {"the keyboard recorded", true, false, KEYBOARD_KEY, keyboardAnswers},
        {"a replay", false, true, REPLAYED_KEY, {}},
        {"a replay while a recording is open", true, true, REPLAYED_KEY, {}},
    };
    // One answer for two questions: readKey() uses it up, so keyPressed() finds the replay empty.
    const auto bytes = answerBytes({{Question::ReadKey, REPLAYED_KEY}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingKeyboard keyboard;
        CollectingSink sink;
        CountingListener presenter;
        timing::InstantClock pace;
        RecordedAnswers answers(bytes);
        std::optional<KeyChoice::Replay> replay;
        if (c.replayed) replay.emplace(KeyChoice::Replay{answers, pace, presenter});
        KeyChoice choice(keyboard, c.recorded ? &sink : nullptr, replay, presenter);

        EXPECT_EQ(choice.replaying(), c.replayed);
        EXPECT_EQ(choice.keys().readKey(), c.key);
        EXPECT_EQ(choice.keys().keyPressed(), 0) << "the keyboard has no key pending; the replay none left";
        EXPECT_EQ(keyboard.asked, c.replayed ? 0 : 2) << "a replay never reads the keyboard";
        EXPECT_EQ(endsTheReplay([&] { choice.waits().aboutToWait(timing::Wait::Pause); }), c.replayed)
            << "a replay that ran out ends at the next pause, before the presenter hears of it";
        EXPECT_EQ(presenter.pauses, c.replayed ? 0 : 1);
        // Stays empty where a sink is given along with a replay: replayed answers are not recorded
        // again.
        EXPECT_EQ(sink.answers, c.recordedAnswers);
        // Also called without a sink, where there is nothing to finish.
        choice.finishRecording();
        EXPECT_EQ(sink.finished, c.recorded);
    }
}

// The terminal follows a replay with no linger at its key waits and its own listener in front of
// the presenter; the page lingers as long as a replay read whole does.
TEST(KeyChoiceTest, AReplayLingersAndIsHeardAsItsPlatformAsks) {
    struct Case {
        std::string name;
        std::optional<std::int32_t> keyWaitMs;
        std::uint32_t lingered;
    };
    const std::vector<Case> cases = {
        {"the normal linger", std::nullopt, static_cast<std::uint32_t>(REPLAY_KEY_WAIT_MS)},
        {"no linger", 0, 0},
    };
    const auto bytes = answerBytes({{Question::ReadKey, REPLAYED_KEY}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingKeyboard keyboard;
        CountingListener presenter;
        CountingListener replayListener;
        timing::InstantClock pace;
        RecordedAnswers answers(bytes);
        KeyChoice::Replay replay{answers, pace, replayListener};
        // Set only when the case has a value, so nullopt tests the default linger.
        if (c.keyWaitMs) replay.keyWaitMs = *c.keyWaitMs;
        KeyChoice choice(keyboard, nullptr, replay, presenter);

        EXPECT_EQ(choice.keys().readKey(), REPLAYED_KEY);
        EXPECT_EQ(pace.tickCount(), c.lingered);
        EXPECT_EQ(replayListener.keyWaits, 1) << "the key wait's picture is shown through the replay's listener";
        // The one answer is used up, but no question has gone unanswered yet, so this pause still
        // reaches the listener. In the test above keyPressed() was asked past the last answer
        // first, and there the pause ends the replay.
        choice.waits().aboutToWait(timing::Wait::Pause);
        EXPECT_EQ(replayListener.pauses, 1);
        EXPECT_EQ(presenter.keyWaits + presenter.pauses, 0);
    }
}

}  // namespace
}  // namespace tsubahaki::replay
