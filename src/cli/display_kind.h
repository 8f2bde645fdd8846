#pragma once

#include "cli/options.h"

namespace tsubahaki::cli {

enum class DisplayKind { None, Cells, Kitty, Sixel };

// What the terminal said it can show, when it was asked.
struct TerminalAbilities {
    bool kitty = false;
    bool sixel = false;
    bool cellSizeKnown = false;  // images need the pixels of a cell to be placed
};

// Whether the terminal must be asked before the display is chosen.
bool needsAsking(DisplayChoice choice);

// The display of a run: what was asked for, and for auto what the terminal can show, best
// first. `terminalUsable`: a terminal that can show pictures is on standard output.
DisplayKind displayKindFor(DisplayChoice choice, bool terminalUsable, const TerminalAbilities& abilities);

}  // namespace tsubahaki::cli
