#pragma once

namespace tsubahaki::console {

// Told whenever the game is about to wait (a pause, a key wait), so that the platform can show
// the picture as it stands: every shown frame is then a finished one.
class WaitListener {
public:
    virtual ~WaitListener() = default;
    virtual void aboutToWait() = 0;
};

}  // namespace tsubahaki::console
