#include "cli/run_keys.h"

#include "console/paced_clock.h"
#include "console/stop_request.h"

namespace tsubahaki::cli {
namespace {

// A clock whose sleeps end at a stop asked for from outside, so a long pause does not hold
// the run's files back from being kept.
class StoppingClock final : public console::Clock {
public:
    explicit StoppingClock(std::unique_ptr<console::Clock> clock) : clock_(std::move(clock)) {}
    std::uint32_t tickCount() override { return clock_->tickCount(); }
    void sleepUntil(std::uint32_t tick) override {
        clock_->sleepUntil(tick);
        console::stop::throwIfRequested();
    }
    console::MonotonicInstant instantOf(std::uint32_t tick) override { return clock_->instantOf(tick); }

private:
    std::unique_ptr<console::Clock> clock_;
};

std::unique_ptr<console::Clock> pacedClockFor(const RunFiles& files, double speed) {
    if (!files.replay) return std::make_unique<console::SystemClock>();
    if (speed == 0) return std::make_unique<console::InstantClock>();
    return std::make_unique<console::PacedClock>(speed);
}

std::unique_ptr<console::Clock> clockFor(const RunFiles& files, double speed) {
    return std::make_unique<StoppingClock>(pacedClockFor(files, speed));
}

std::optional<console::RecordingKeyboard> recordingFor(RunFiles& files, console::KeySource& keyboard) {
    if (!files.recorder) return std::nullopt;
    return std::optional<console::RecordingKeyboard>(std::in_place, keyboard, *files.recorder);
}

std::optional<console::ReplayKeyboard> replayingFor(const RunFiles& files, console::Clock& pace,
                                                    console::WaitListener& presenter) {
    if (!files.replay) return std::nullopt;
    return std::optional<console::ReplayKeyboard>(std::in_place, console::AnswerReader(files.replay->answers), pace,
                                                  REPLAY_KEY_WAIT_MS, presenter);
}

console::KeySource& chosen(std::optional<console::ReplayKeyboard>& replaying,
                           std::optional<console::RecordingKeyboard>& recording, console::KeySource& keyboard) {
    if (replaying) return *replaying;
    if (recording) return *recording;
    return keyboard;
}

}  // namespace

RunKeys::RunKeys(RunFiles& files, double speed, console::KeySource& keyboard, console::WaitListener& presenter)
    : clock_(clockFor(files, speed)),
      recording_(recordingFor(files, keyboard)),
      replaying_(replayingFor(files, *clock_, presenter)),
      keys_(chosen(replaying_, recording_, keyboard)),
      presenter_(presenter) {}

}  // namespace tsubahaki::cli
