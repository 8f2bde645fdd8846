#include "cli/display_kind.h"

namespace tsubahaki::cli {

bool needsAsking(DisplayChoice choice) {
    return choice == DisplayChoice::Auto || choice == DisplayChoice::Kitty || choice == DisplayChoice::Sixel;
}

DisplayKind displayKindFor(DisplayChoice choice, bool terminalUsable, const TerminalAbilities& abilities) {
    if (!terminalUsable) return DisplayKind::None;
    switch (choice) {
        case DisplayChoice::None: return DisplayKind::None;
        case DisplayChoice::Cells: return DisplayKind::Cells;
        case DisplayChoice::Kitty: return DisplayKind::Kitty;
        case DisplayChoice::Sixel: return DisplayKind::Sixel;
        case DisplayChoice::Auto: break;
    }
    if (!abilities.cellSizeKnown) return DisplayKind::Cells;
    if (abilities.kitty) return DisplayKind::Kitty;
    if (abilities.sixel) return DisplayKind::Sixel;
    return DisplayKind::Cells;
}

}  // namespace tsubahaki::cli
