#include "terminal/program/run_keys.h"

#include "replay/replay_follower.h"
#include "terminal/stop_request.h"
#include "timing/paced_clock.h"

namespace tsubahaki::terminal::program {
namespace {

// A clock whose sleeps end at a stop asked for from outside, so a long pause does not hold
// the run's files back from being kept.
class StoppingClock final : public timing::Clock {
public:
    explicit StoppingClock(std::unique_ptr<timing::Clock> clock) : clock_(std::move(clock)) {}
    std::uint32_t tickCount() override { return clock_->tickCount(); }
    void sleepUntil(std::uint32_t tick) override {
        clock_->sleepUntil(tick);
        terminal::stop::throwIfRequested();
    }
    timing::MonotonicInstant instantOf(std::uint32_t tick) override { return clock_->instantOf(tick); }

private:
    std::unique_ptr<timing::Clock> clock_;
};

std::unique_ptr<timing::Clock> pacedClockFor(const RunFiles& files, double speed) {
    if (!files.replaying()) return std::make_unique<timing::SystemClock>();
    if (speed == 0) return std::make_unique<timing::InstantClock>();
    return std::make_unique<timing::PacedClock>(speed);
}

std::unique_ptr<timing::Clock> clockFor(const RunFiles& files, double speed) {
    return std::make_unique<StoppingClock>(pacedClockFor(files, speed));
}

// A followed replay waits for its answers in real time, whatever the pace: a stop still ends it.
std::unique_ptr<timing::Clock> followClockFor(const RunFiles& files) {
    if (!files.followed) return nullptr;
    return std::make_unique<StoppingClock>(std::make_unique<timing::SystemClock>());
}

std::unique_ptr<replay::AnswerSource> answersFor(RunFiles& files, timing::Clock* followClock) {
    if (files.followed) return std::make_unique<replay::ReplayFollower>(std::move(*files.followed), *followClock);
    if (files.replay) return std::make_unique<replay::RecordedAnswers>(files.replay->answers);
    return nullptr;
}

// A followed replay's key waits last as long as the player's did, waiting for the key: lingering
// on after it would leave the watcher further behind at every one.
std::optional<replay::KeyChoice::Replay> replayFor(replay::AnswerSource* answers,
                                                   std::optional<RedrawOnTerminalEvents>& following,
                                                   timing::Clock& pace, timing::WaitListener& presenter) {
    if (!answers) return std::nullopt;
    if (following) return replay::KeyChoice::Replay{*answers, pace, *following, 0};
    return replay::KeyChoice::Replay{*answers, pace, presenter};
}

std::optional<RedrawOnTerminalEvents> followingFor(const timing::Clock* followClock, timing::WaitListener& presenter) {
    if (!followClock) return std::nullopt;
    return std::optional<RedrawOnTerminalEvents>(std::in_place, presenter);
}

}  // namespace

RunKeys::RunKeys(RunFiles& files, double speed, keys::KeySource& keyboard, timing::WaitListener& presenter)
    : clock_(clockFor(files, speed)),
      followClock_(followClockFor(files)),
      answers_(answersFor(files, followClock_.get())),
      following_(followingFor(followClock_.get(), presenter)),
      choice_(keyboard, files.recorder.get(), replayFor(answers_.get(), following_, *clock_, presenter), presenter) {}

}  // namespace tsubahaki::terminal::program
