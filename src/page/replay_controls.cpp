#include "page/replay_controls.h"

namespace tsubahaki::page {
namespace {

constexpr double NS_PER_MS = 1e6;

std::int32_t ticksFrom(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

}  // namespace

void ReplayCommands::pause() {
    paused = true;
    ++changes;
}

void ReplayCommands::resume() {
    paused = false;
    steps = 0;
    ++changes;
}

void ReplayCommands::step() {
    paused = true;
    ++steps;
    ++changes;
}

void ReplayCommands::seek(std::uint64_t tick) {
    seekTo = tick;
    paused = true;
    steps = 0;
    ++changes;
}

void ReplayCommands::setSpeed(double times) {
    speed = times;
    ++changes;
}

void ControlledReplayClock::sleepUntil(std::uint32_t tick) {
    if (ticksFrom(now_, tick) <= 0) return;
    while (!passes(tick)) {
    }
    now_ = tick;
    ++ticks_;
    page_.replayAt(ticks_, false);
}

bool ControlledReplayClock::passes(std::uint32_t tick) {
    if (commands_.seekTo && ticks_ < *commands_.seekTo) return true;
    commands_.seekTo.reset();
    if (commands_.paused && commands_.steps == 0) {
        hold();
        return false;
    }
    if (commands_.steps > 0) {
        --commands_.steps;
        return true;
    }
    if (commands_.speed <= 0) return true;
    return paced(tick);
}

// The picture stands at a whole tick: shown, and held until the viewer asks for something.
void ControlledReplayClock::hold() {
    show_();
    page_.replayAt(ticks_, true);
    const std::uint64_t asked = commands_.changes;
    while (commands_.changes == asked) page_.waitForCommand(std::nullopt);
}

bool ControlledReplayClock::paced(std::uint32_t tick) {
    if (seenChanges_ != commands_.changes) anchor(now_);
    const std::int64_t due = dueNs(tick);
    page_.waitForCommand(timing::MonotonicInstant{due});
    if (seenChanges_ != commands_.changes) return false;
    const std::int64_t woke = page_.turnBegan().ns;
    if (woke < due) return false;
    // A page that woke the replay much later (a tab in the background) goes on from then.
    if (woke - due >= LATE_LIMIT_NS) anchor(tick);
    return true;
}

void ControlledReplayClock::anchor(std::uint32_t gameTick) {
    seenChanges_ = commands_.changes;
    anchorNs_ = page_.turnBegan().ns;
    anchorTick_ = gameTick;
}

std::int64_t ControlledReplayClock::dueNs(std::uint32_t tick) const {
    return anchorNs_ + static_cast<std::int64_t>(ticksFrom(anchorTick_, tick) * NS_PER_MS / commands_.speed);
}

timing::MonotonicInstant ControlledReplayClock::instantOf(std::uint32_t tick) {
    if (commands_.speed <= 0 || commands_.paused || commands_.seeking() || seenChanges_ != commands_.changes) {
        return page_.turnBegan();
    }
    return {dueNs(tick)};
}

}  // namespace tsubahaki::page
