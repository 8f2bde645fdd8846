#pragma once

#include <string_view>

#include "timing/monotonic_instant.h"
#include "timing/wait_listener.h"

namespace tsubahaki::display {

// What happened to the terminal since the display was last asked to show the picture. The
// platform learns of these from its signals and hands them in, so a display reads no
// process-wide state and its reaction to each can be tried in a test.
struct TerminalEvents {
    bool resized = false;  // the window changed size
    bool resumed = false;  // the game came back from a suspend; the shell wrote below the picture
};

// Shows the raster to the player. The game never calls it: the platform presents the picture
// whenever the game is about to wait, so every frame shown is a finished one.
class Display {
public:
    virtual ~Display() = default;

    // Shows the picture as it stands now, before a pause or a key wait. Before a key wait the
    // picture is out in full when this returns; before a pause it may still be on its way.
    virtual void present(timing::Wait wait, TerminalEvents events) = 0;
    // The wait of the last present goes on after a wake-up (a resize, a resume, bytes that made
    // no key): the picture is shown again as present shows it, but for the same wait.
    virtual void presentAgain(timing::Wait wait, TerminalEvents events) { present(wait, events); }
    // Inside a pause, after present: output may go on until the pause ends, at the real instant
    // the game's clock reaches it.
    virtual void keepWritingUntil(timing::MonotonicInstant end) { (void)end; }
    // Console text is about to go out below the picture: first any picture drawn since the last
    // frame, then word that the text follows.
    virtual void beforeConsoleText() {}
    virtual void consoleTextWritten(std::string_view /*bytes*/) {}
    // The player types a line below the picture, and is done.
    virtual void beginTyping() {}
    virtual void endTyping() {}
    // The run is over: the last picture is shown in full and kept wherever it is kept. False
    // when something asked for could not be done (the reason is the caller's to tell).
    virtual bool finish(TerminalEvents events) {
        present(timing::Wait::Key, events);
        return true;
    }
};

// For runs without a terminal, or when asked for none.
class NoDisplay final : public Display {
public:
    void present(timing::Wait, TerminalEvents) override {}
};

}  // namespace tsubahaki::display
