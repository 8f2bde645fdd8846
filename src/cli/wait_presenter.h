#pragma once

#include "console/stop_request.h"
#include "console/wait_listener.h"
#include "display/display.h"

namespace tsubahaki::cli {

// What the signal handlers noted since the last look: a resize, a resume from a suspend.
display::TerminalEvents takeTerminalEvents();

// Shows the picture whenever the game is about to wait, with whatever happened to the terminal
// since the last time; a stop asked for from outside is taken there.
class WaitPresenter final : public console::WaitListener {
public:
    explicit WaitPresenter(display::Display& display) : display_(display) {}
    void aboutToWait(console::Wait wait) override {
        console::stop::throwIfRequested();
        display_.present(wait, takeTerminalEvents());
    }
    void stillWaiting(console::Wait wait) override {
        console::stop::throwIfRequested();
        display_.presentAgain(wait, takeTerminalEvents());
    }
    void whilePausing(console::MonotonicInstant end) override {
        console::stop::throwIfRequested();
        display_.keepWritingUntil(end);
    }

private:
    display::Display& display_;
};

}  // namespace tsubahaki::cli
