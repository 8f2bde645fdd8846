#pragma once

#include <string_view>

namespace tsubahaki::terminal {

// A terminal that can be changed for a while: bytes sent now, and their undo sent whenever the
// game ends, however it ends. A suspend undoes them all for the shell and a resume sends them
// again.
class TerminalChanges {
public:
    virtual ~TerminalChanges() = default;
    virtual void sendWithUndo(std::string_view applyBytes, std::string_view undoBytes) = 0;
    // Bytes that hold for a moment of the game, over the changes above (the cursor shown while
    // the player types): sent now and, after a resume, again after those changes, until the next
    // call replaces them. The changes' undos put the terminal back from them too.
    virtual void sendState(std::string_view bytes) = 0;
};

}  // namespace tsubahaki::terminal
