#pragma once

#include <map>
#include <vector>

#include "game/shift_state.h"
#include "support/fake_console.h"
#include "timing/wait_listener.h"

namespace tsubahaki::testing {

// Key presses scripted by tick: the presses of tick t are queued while tick t - 1 pauses, so
// the shift sees them in tick t as if typed during the previous pause.
class TickKeys : public timing::WaitListener {
public:
    TickKeys(FakeConsoleInput& input, const game::ShiftState& state) : input_(input), state_(state) {}

    void at(int tick, keys::KeyEvent key) { keys_[tick].push_back(key); }
    void at(int tick, char c) { at(tick, charKey(c)); }
    // Queues the presses of the first tick; call before the shift starts.
    void start() { queue(state_.tick); }
    void aboutToWait(timing::Wait) override { queue(state_.tick + 1); }

private:
    void queue(int tick) {
        const auto it = keys_.find(tick);
        if (it == keys_.end()) return;
        for (const auto& key : it->second) input_.push(key);
        keys_.erase(it);
    }

    FakeConsoleInput& input_;
    const game::ShiftState& state_;
    std::map<int, std::vector<keys::KeyEvent>> keys_;
};

}  // namespace tsubahaki::testing
