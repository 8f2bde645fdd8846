#pragma once

#include "timing/wait_listener.h"

namespace tsubahaki::timing {

// Stands in front of another wait listener and passes every call on to it. A listener that adds
// something of its own derives from it and overrides only that, calling this base for the
// passing on: a call it says nothing about, or one added to WaitListener later, still reaches
// the listener behind it.
class ForwardingWaitListener : public WaitListener {
public:
    void aboutToWait(Wait wait) override { behind_.aboutToWait(wait); }
    void stillWaiting(Wait wait) override { behind_.stillWaiting(wait); }
    void whilePausing(MonotonicInstant end) override { behind_.whilePausing(end); }

protected:
    explicit ForwardingWaitListener(WaitListener& behind) : behind_(behind) {}

private:
    WaitListener& behind_;
};

// Hears of the waits and does nothing about them: for a run that shows nothing.
class NoWaitListener final : public WaitListener {
public:
    void aboutToWait(Wait) override {}
};

}  // namespace tsubahaki::timing
