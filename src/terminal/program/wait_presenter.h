#pragma once

#include "display/core/display.h"
#include "terminal/emergency_restore.h"
#include "terminal/stop_request.h"
#include "timing/forwarding_wait_listener.h"
#include "timing/wait_listener.h"

namespace tsubahaki::terminal::program {

// What the signal handlers noted since the last look: a resize, a resume from a suspend.
display::TerminalEvents takeTerminalEvents();

// Shows the picture whenever the game is about to wait, with whatever happened to the terminal
// since the last time; a stop asked for from outside is taken there.
class WaitPresenter final : public timing::WaitListener {
public:
    explicit WaitPresenter(display::Display& display) : display_(display) {}
    void aboutToWait(timing::Wait wait) override {
        terminal::stop::throwIfRequested();
        display_.present(wait, takeTerminalEvents());
    }
    void stillWaiting(timing::Wait wait) override {
        terminal::stop::throwIfRequested();
        display_.presentAgain(wait, takeTerminalEvents());
    }
    void whilePausing(timing::MonotonicInstant end) override {
        terminal::stop::throwIfRequested();
        display_.keepWritingUntil(end);
    }

private:
    display::Display& display_;
};

// In front of the presenter while a followed replay waits at a key wait for the player's key: it
// looks at the file fifty times a second and says it is still waiting each time, but the
// picture is finished and shown, so it is shown again only when the terminal changed (a resize,
// a resume), not in an empty frame at every look. A stop is taken at every look.
class RedrawOnTerminalEvents final : public timing::ForwardingWaitListener {
public:
    explicit RedrawOnTerminalEvents(timing::WaitListener& presenter) : ForwardingWaitListener(presenter) {}
    void stillWaiting(timing::Wait wait) override {
        terminal::stop::throwIfRequested();
        if (terminal::emergency::terminalEventsPending()) ForwardingWaitListener::stillWaiting(wait);
    }
};

}  // namespace tsubahaki::terminal::program
