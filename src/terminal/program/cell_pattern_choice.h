#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "display/cells/cell_pattern.h"
#include "terminal/terminal_environment.h"
#include "text/terminal_columns.h"
#include "text/text_codec.h"

namespace tsubahaki::terminal::program {

// What tells which cell pattern the terminal draws well.
struct CellPatternClues {
    std::string terminalVersion;  // its XTVERSION answer ("kitty(0.26.5)"); empty when it gave none
    TerminalEnvironment environment;
    text::TerminalEncoding encoding = text::TerminalEncoding::Utf8;
    text::AmbiguousWidth ambiguous = text::AmbiguousWidth::Narrow;
};

// The pattern picked, and in a few words why.
struct CellPatternChoice {
    display::CellPattern pattern;
    std::string_view reason;
};

// The finest pattern the terminal is known to draw exactly: sextants where it draws them itself
// (a font seldom has them), quadrants where it draws block elements itself (VTE before 0.64,
// urxvt, alacritty, mlterm), half blocks anywhere else: a font's block glyphs often stop a pixel
// short of the cell (xterm's, st's, terminology's TrueType fonts), a seam at every row that
// quadrants show all over the picture; and half blocks inside tmux or screen (the terminal outside
// is unknown), on the Linux console and in Shift_JIS. The terminal's own answer decides before its
// environment, which a terminal started from another one inherits. Quadrants and sextants are
// narrow where ambiguous characters are wide, so that width never lowers the pick to half blocks
// (which are ambiguous).
CellPatternChoice chooseCellPattern(const CellPatternClues& clues);

// The pattern given with --cells, or for auto the one chosen from the clues.
CellPatternChoice cellPatternFor(std::optional<display::CellPattern> asked, const CellPatternClues& clues);

}  // namespace tsubahaki::terminal::program
