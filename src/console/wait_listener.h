#pragma once

#include <cstdint>

namespace tsubahaki::console {

// The two ways the game waits: a timed pause inside the shift, or a wait for a key press.
enum class Wait { Pause, Key };

// Told whenever the game is about to wait, so that the platform can show the picture as it
// stands: every shown frame is then a finished one.
class WaitListener {
public:
    virtual ~WaitListener() = default;
    virtual void aboutToWait(Wait wait) = 0;
    // Inside a pause, after aboutToWait: the time until the clock's tick count reads endTick is
    // free for unfinished work (output the terminal has not taken yet). Returns by then.
    virtual void whilePausing(std::uint32_t endTick) { (void)endTick; }
};

}  // namespace tsubahaki::console
