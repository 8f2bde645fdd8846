#pragma once

#include "display/core/display.h"

namespace tsubahaki::display {

// Stands in front of another display and passes every call on to it. A display that keeps
// something beside the picture (a file, a film) derives from it and overrides only what it
// adds, calling this base for the passing on: a call it says nothing about, or one added to
// Display later, still reaches the display that shows the picture.
class ForwardingDisplay : public Display {
public:
    void present(timing::Wait wait, TerminalEvents events) override { shown_.present(wait, events); }
    void presentAgain(timing::Wait wait, TerminalEvents events) override { shown_.presentAgain(wait, events); }
    void keepWritingUntil(timing::MonotonicInstant end) override { shown_.keepWritingUntil(end); }
    void beforeConsoleText() override { shown_.beforeConsoleText(); }
    void consoleTextWritten(std::string_view bytes) override { shown_.consoleTextWritten(bytes); }
    void beginTyping() override { shown_.beginTyping(); }
    void endTyping() override { shown_.endTyping(); }
    bool finish(TerminalEvents events) override { return shown_.finish(events); }

protected:
    explicit ForwardingDisplay(Display& shown) : shown_(shown) {}

private:
    Display& shown_;
};

}  // namespace tsubahaki::display
