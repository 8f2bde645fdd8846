#include "terminal/program/wait_presenter.h"

#include "terminal/emergency_restore.h"

namespace tsubahaki::terminal::program {

display::TerminalEvents takeTerminalEvents() {
    display::TerminalEvents events;
    events.resized = terminal::emergency::takeResized();
    events.resumed = terminal::emergency::takeResumed();
    return events;
}

}  // namespace tsubahaki::terminal::program
