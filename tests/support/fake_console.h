#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "keys/console_input.h"
#include "keys/key_event.h"
#include "timing/clock.h"

namespace tsubahaki::testing {

// A console input device with a scripted queue of events. When the script runs out, a read
// fails as a broken console would, so no test can hang on a wait.
class FakeConsoleInput : public keys::ConsoleInput {
public:
    void push(const keys::KeyEvent& event) { queue_.push_back(event); }
    void push(std::initializer_list<keys::KeyEvent> events) { queue_.insert(queue_.end(), events); }

    bool peekEvents(const EventVisitor& visit) override;
    bool readEvent(keys::KeyEvent& event) override;
    bool enterKeyReadMode() override;
    bool restoreSavedMode() override;

    std::size_t queued() const { return queue_.size(); }
    bool inKeyReadMode() const { return inKeyReadMode_; }
    int reads() const { return reads_; }
    // Events the last peek showed before its visitor stopped it.
    std::size_t lastPeekShown() const { return lastPeekShown_; }

    // Called at every read, before the event is taken: lets a test look at what was shown by then.
    std::function<void()> onRead;

    bool failPeek = false;
    bool failEnterMode = false;
    bool failRestoreMode = false;

private:
    std::deque<keys::KeyEvent> queue_;
    bool inKeyReadMode_ = false;
    int reads_ = 0;
    std::size_t lastPeekShown_ = 0;
};

// Key events as a terminal decoder makes them.
keys::KeyEvent charKey(char c);  // a plain character key, Shift for upper case
keys::KeyEvent specialKey(std::uint16_t virtualKey, std::uint32_t modifiers = 0);
keys::KeyEvent ctrlLetter(char upper);
keys::KeyEvent keyUp(keys::KeyEvent down);

// A clock that only moves when told to, or to the instant a sleep asks for.
class FakeClock : public timing::Clock {
public:
    explicit FakeClock(std::uint32_t start = 0) : now_(start) {}
    std::uint32_t tickCount() override;
    void sleepUntil(std::uint32_t tick) override;
    // Each tick a millisecond on a monotonic line that starts at tick 0.
    timing::MonotonicInstant instantOf(std::uint32_t tick) override { return {std::int64_t{tick} * 1'000'000}; }

    void advance(std::uint32_t ms) { now_ += ms; }
    // Readings handed out one by one before time moves by itself again.
    void script(std::vector<std::uint32_t> readings) { scripted_.assign(readings.begin(), readings.end()); }
    std::uint32_t now() const { return now_; }
    int readings() const { return readings_; }
    std::int64_t sleptMs() const { return slept_; }
    // The tick each sleep was asked to last until, in order.
    const std::vector<std::uint32_t>& sleepTargets() const { return sleepTargets_; }

private:
    std::uint32_t now_;
    std::deque<std::uint32_t> scripted_;
    int readings_ = 0;
    std::int64_t slept_ = 0;
    std::vector<std::uint32_t> sleepTargets_;
};

}  // namespace tsubahaki::testing
