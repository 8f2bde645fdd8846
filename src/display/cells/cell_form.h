#pragma once

#include <optional>

#include "display/cells/cell_frame.h"
#include "display/cells/cell_pattern.h"
#include "text/terminal_columns.h"

namespace tsubahaki::display {

// The colours the terminal has in force for the next character written; empty while unknown
// or the terminal's own. With reverse video on, the foreground paints a cell's paper and the
// background its glyph.
struct TerminalColours {
    std::optional<draw::Colour> foreground;
    std::optional<draw::Colour> background;
    bool reversed = false;
    friend bool operator==(const TerminalColours&, const TerminalColours&) = default;
};

// A space, a half block, the block character of a quadrant or sextant mask, or the character of
// a text cell.
enum class Glyph { Space, UpperHalf, LowerHalf, Block, Character };

// How a cell is written: a glyph in ink (unused by a space) on paper.
struct CellForm {
    Glyph glyph = Glyph::Space;
    draw::Colour ink;
    draw::Colour paper;
    SubPixelMask mask = 0;  // the sub-pixels a Block glyph inks
    friend bool operator==(const CellForm&, const CellForm&) = default;
};

// The forms a cell may be written in: one, or two that look alike where the bytes decide, the
// first where they do not.
struct CellChoices {
    CellForm first;
    std::optional<CellForm> second;
};

// The forms of the picture cell at (column, row) for a terminal that draws the half blocks one
// cell wide. A font's block glyph does not quite fill its cell, and the paper shows at its
// edges: so a cell whose halves have one colour is a space on that colour, never a full block,
// and a cell whose halves differ is the half block whose paper is the colour the neighbour
// beyond the glyph's outer edge carries on (the cell above an upper half, below a lower half),
// where the seam shows most. Where that does not decide, either half block, first the one
// whose paper its left and right neighbours carry on.
CellChoices halfBlockChoices(const CellFrame& frame, int column, int row);

// The forms of a quadrant or sextant picture cell: a space where it is one colour, else the
// character of its mask in top on bottom and the character of the complement in bottom on top,
// which look alike, the one that inks fewer sub-pixels first. Where ambiguous characters are
// wide, only the forms whose character is not ambiguous (the fit leaves one at least; a cell with
// none is a space of one colour).
CellChoices blockChoices(const Cell& cell, CellPattern pattern, text::AmbiguousWidth ambiguous);

// One of the cell's forms and the colours to put in force for it, with the fewest bytes for it
// and for the cell written after it (next, when known): a changed colour costs about twenty
// bytes, reverse video on or off a few, so a glyph's ink and paper may come from either the
// foreground or the background.
struct Painting {
    CellForm form;
    TerminalColours colours;
};
Painting choosePainting(const CellChoices& cell, const CellChoices* next, const TerminalColours& inForce);
// One of the cell's forms that the colours in force already write, if any: nothing is cheaper.
std::optional<Painting> paintingInForce(const CellChoices& cell, const TerminalColours& inForce);

// The one colour of a picture cell drawn without half blocks: the average of its two pixels,
// except that a dark pixel clearly darker than the other is ink and stays, so one-pixel outlines
// stay outlines.
draw::Colour oneColourOf(draw::Colour top, draw::Colour bottom);

}  // namespace tsubahaki::display
