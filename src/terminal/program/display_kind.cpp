/*
 * Decides how a run's picture is shown, in two steps around the terminal's answers. questionsFor
 * picks what is worth asking from the options and environment, and displayKindFor then turns the
 * answers into one display. Only the automatic choice depends on the answers.
 */
#include "terminal/program/display_kind.h"

#include <string_view>

namespace tsubahaki::terminal::program {

bool insideMultiplexer(const TerminalEnvironment& environment) {
    if (environment.tmux) return true;
    if (!environment.term) return false;
    // The prefixes also match names such as "screen-256color" and "tmux-256color", which still
    // tell when the tmux variable is not set.
    const std::string_view term = *environment.term;
    return term.starts_with("screen") || term.starts_with("tmux");
}

bool mayShowPixels(DisplayChoice choice, const TerminalEnvironment& environment) {
    switch (choice) {
        case DisplayChoice::Kitty:
        case DisplayChoice::Sixel: return true;
        case DisplayChoice::Auto: return !insideMultiplexer(environment);
        case DisplayChoice::Cells:
        case DisplayChoice::None: return false;
    }
    return false;
}

terminal::TerminalQuestions questionsFor(const Options& options, const TerminalEnvironment& environment,
                                         text::TerminalEncoding encoding) {
    const DisplayChoice choice = options.display;
    const bool pixels = mayShowPixels(choice, environment);
    const bool cells = choice == DisplayChoice::Auto || choice == DisplayChoice::Cells;
    // A pattern given in the options settles the matter, so the version is not asked for.
    const bool pickPattern = cells && !options.cells && encoding == text::TerminalEncoding::Utf8;
    // The order is that of TerminalQuestions' fields. Kitty asked for by name gives false, true,
    // false, false, true: no graphics query, but the cell size is still needed.
    return {choice == DisplayChoice::Auto && pixels, pixels, cells, pickPattern, pixels || cells};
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
    // Without the cell's size even a terminal that reported kitty or sixel images gets cells.
    if (!abilities.cellSizeKnown) return DisplayKind::Cells;
    if (abilities.kitty) return DisplayKind::Kitty;
    if (abilities.sixel) return DisplayKind::Sixel;
    return DisplayKind::Cells;
}

}  // namespace tsubahaki::terminal::program
