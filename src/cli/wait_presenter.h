#pragma once

#include "console/wait_listener.h"
#include "display/display.h"

namespace tsubahaki::cli {

// What the signal handlers noted since the last look: a resize, a resume from a suspend.
display::TerminalEvents takeTerminalEvents();

// Shows the picture whenever the game is about to wait, with whatever happened to the terminal
// since the last time.
class WaitPresenter final : public console::WaitListener {
public:
    explicit WaitPresenter(display::Display& display) : display_(display) {}
    void aboutToWait(console::Wait wait) override { display_.present(wait, takeTerminalEvents()); }
    void stillWaiting(console::Wait wait) override { display_.presentAgain(wait, takeTerminalEvents()); }
    void whilePausing(std::uint32_t endTick) override { display_.keepWritingUntil(endTick); }

private:
    display::Display& display_;
};

}  // namespace tsubahaki::cli
