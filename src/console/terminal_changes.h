#pragma once

#include <string_view>

namespace tsubahaki::console {

// A terminal that can be changed for a while: bytes sent now, and their undo sent whenever the
// game ends, however it ends.
class TerminalChanges {
public:
    virtual ~TerminalChanges() = default;
    virtual void sendWithUndo(std::string_view applyBytes, std::string_view undoBytes) = 0;
};

}  // namespace tsubahaki::console
