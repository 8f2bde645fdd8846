#pragma once

#include "timing/monotonic_instant.h"

namespace tsubahaki::timing {

// The two ways the game waits: a timed pause inside the shift, or a wait for a key press.
enum class Wait { Pause, Key };

// Told whenever the game is about to wait, so that the platform can show the picture as it
// stands: every shown frame is then a finished one.
class WaitListener {
public:
    virtual ~WaitListener() = default;
    virtual void aboutToWait(Wait wait) = 0;
    // Inside a wait already told of: it woke for something that was no key (a resize, a resume,
    // bytes that make no key) and goes on. The picture may need showing again, but the wait is
    // the same one. Told as a new wait unless the listener tells the two apart.
    virtual void stillWaiting(Wait wait) { aboutToWait(wait); }
    // Inside a pause, after aboutToWait: the time until the pause ends (the real instant at which
    // the game's clock reaches the end) is free for unfinished work (output the terminal has not
    // taken yet). Returns by then.
    virtual void whilePausing(MonotonicInstant end) { (void)end; }
};

}  // namespace tsubahaki::timing
