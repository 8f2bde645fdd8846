#include "cli/wait_presenter.h"

#include "console/emergency_restore.h"

namespace tsubahaki::cli {

display::TerminalEvents takeTerminalEvents() {
    display::TerminalEvents events;
    events.resized = console::emergency::takeResized();
    events.resumed = console::emergency::takeResumed();
    return events;
}

}  // namespace tsubahaki::cli
