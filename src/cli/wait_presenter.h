#pragma once

#include "display/core/display.h"
#include "terminal/stop_request.h"
#include "timing/wait_listener.h"

namespace tsubahaki::cli {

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

}  // namespace tsubahaki::cli
