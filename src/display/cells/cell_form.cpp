#include "display/cells/cell_form.h"

#include <array>
#include <bit>
#include <limits>

#include "display/cells/internal/block_glyphs.h"
#include "display/cells/ink.h"
#include "display/cells/pattern_shape.h"
#include "draw/paint_text.h"

namespace tsubahaki::display {
namespace {

int digits(int v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; }

// The bytes of a colour's SGR parameter in truecolour, "38;2;r;g;b" and its separator; in 256
// colours they are fewer, but their order is much the same.
int colourCost(draw::Colour c) { return 8 + digits(c.red()) + digits(c.green()) + digits(c.blue()); }

// The bytes of the SGR that changes the colours in force: "ESC [", its parameters, "m".
int costOfChange(const TerminalColours& from, const TerminalColours& to) {
    if (from == to) return 0;
    int cost = 3;
    if (from.foreground != to.foreground && to.foreground) cost += colourCost(*to.foreground);
    if (from.background != to.background && to.background) cost += colourCost(*to.background);
    if (from.reversed != to.reversed) cost += to.reversed ? 2 : 3;
    return cost;
}

// The colours that write a form from those in force, with reverse video off or on; a space
// leaves the colour that would be its ink as it is.
TerminalColours paintedWith(const CellForm& form, bool reversed, const TerminalColours& inForce) {
    TerminalColours colours = inForce;
    colours.reversed = reversed;
    (reversed ? colours.foreground : colours.background) = form.paper;
    if (form.glyph != Glyph::Space) (reversed ? colours.background : colours.foreground) = form.ink;
    return colours;
}

// The colour a neighbouring cell shows along the edge it shares with a cell: texts stand on
// white paper. Beyond the picture there is nothing a seam would show against.
std::optional<draw::Colour> edgeColour(const CellFrame& frame, int column, int row, bool upperHalf) {
    if (column < 0 || row < 0 || column >= frame.columns() || row >= frame.rows()) return std::nullopt;
    const Cell& cell = frame.at(column, row);
    if (cell.kind != CellKind::Picture) return draw::TEXT_PAPER;
    return upperHalf ? cell.top : cell.bottom;
}

// Whether a half block's paper would show along its outer edge (the top of an upper half, the
// bottom of a lower half) against a neighbour of another colour. In xterm with DejaVu Sans Mono
// a lower half block leaves half of the cell's last pixel row to its paper; in VL Gothic both
// outer edges leave a faint line. That is the seam that shows.
int outerSeam(const CellFrame& frame, int column, int row, bool upperGlyph, draw::Colour paper) {
    const std::optional<draw::Colour> neighbour = edgeColour(frame, column, upperGlyph ? row - 1 : row + 1, !upperGlyph);
    return neighbour && *neighbour != paper ? 1 : 0;
}

// The same along the glyph's sides, where fonts leave at most a faint column.
int sideSeams(const CellFrame& frame, int column, int row, bool upperGlyph, draw::Colour paper) {
    int seams = 0;
    for (const int side : {column - 1, column + 1}) {
        const std::optional<draw::Colour> neighbour = edgeColour(frame, side, row, upperGlyph);
        seams += neighbour && *neighbour != paper ? 1 : 0;
    }
    return seams;
}

// The fewest bytes of colour changes that write one of the cell's forms after those in force.
int cheapestCost(const CellChoices& cell, const TerminalColours& inForce) {
    int best = std::numeric_limits<int>::max();
    for (const std::optional<CellForm>& form : {std::optional<CellForm>(cell.first), cell.second}) {
        if (!form) continue;
        for (const bool reversed : {false, true}) {
            best = std::min(best, costOfChange(inForce, paintedWith(*form, reversed, inForce)));
        }
    }
    return best;
}

draw::Colour average(draw::Colour a, draw::Colour b) {
    return draw::rgb((a.red() + b.red() + 1) / 2, (a.green() + b.green() + 1) / 2, (a.blue() + b.blue() + 1) / 2);
}

}  // namespace

CellChoices halfBlockChoices(const CellFrame& frame, int column, int row) {
    const Cell& cell = frame.at(column, row);
    if (cell.top == cell.bottom) return {{Glyph::Space, cell.top, cell.top}, std::nullopt};
    const CellForm upper{Glyph::UpperHalf, cell.top, cell.bottom};
    const CellForm lower{Glyph::LowerHalf, cell.bottom, cell.top};
    const int upperOuter = outerSeam(frame, column, row, true, upper.paper);
    const int lowerOuter = outerSeam(frame, column, row, false, lower.paper);
    if (upperOuter != lowerOuter) return {upperOuter < lowerOuter ? upper : lower, std::nullopt};
    const bool lowerSides = sideSeams(frame, column, row, false, lower.paper) < sideSeams(frame, column, row, true, upper.paper);
    return lowerSides ? CellChoices{lower, upper} : CellChoices{upper, lower};
}

CellChoices blockChoices(const Cell& cell, CellPattern pattern, text::AmbiguousWidth ambiguous) {
    if (cell.top == cell.bottom) return {{Glyph::Space, cell.top, cell.top}, std::nullopt};
    const SubPixelMask complement = shapeOf(pattern).all() & ~cell.mask;
    CellForm asIs{Glyph::Block, cell.top, cell.bottom, cell.mask};
    CellForm swapped{Glyph::Block, cell.bottom, cell.top, complement};
    if (std::popcount(complement) < std::popcount(cell.mask)) std::swap(asIs, swapped);
    const auto drawable = [&](const CellForm& form) {
        return ambiguous == text::AmbiguousWidth::Narrow || !isAmbiguousBlock(blockCharacter(pattern, form.mask));
    };
    if (drawable(asIs) && drawable(swapped)) return {asIs, swapped};
    if (drawable(asIs)) return {asIs, std::nullopt};
    if (drawable(swapped)) return {swapped, std::nullopt};
    const draw::Colour colour = oneColourOf(cell.top, cell.bottom);
    return {{Glyph::Space, colour, colour}, std::nullopt};
}

Painting choosePainting(const CellChoices& cell, const CellChoices* next, const TerminalColours& inForce) {
    Painting best{cell.first, inForce};
    int bestCost = std::numeric_limits<int>::max();
    for (const std::optional<CellForm>& form : {std::optional<CellForm>(cell.first), cell.second}) {
        if (!form) continue;
        // Reverse video as it is first, so that a tie keeps it.
        for (const bool reversed : {inForce.reversed, !inForce.reversed}) {
            const TerminalColours colours = paintedWith(*form, reversed, inForce);
            const int cost = costOfChange(inForce, colours) + (next ? cheapestCost(*next, colours) : 0);
            if (cost < bestCost) best = {*form, colours}, bestCost = cost;
        }
    }
    return best;
}

std::optional<Painting> paintingInForce(const CellChoices& cell, const TerminalColours& inForce) {
    for (const std::optional<CellForm>& form : {std::optional<CellForm>(cell.first), cell.second}) {
        if (form && paintedWith(*form, inForce.reversed, inForce) == inForce) return Painting{*form, inForce};
    }
    return std::nullopt;
}

draw::Colour oneColourOf(draw::Colour top, draw::Colour bottom) {
    const bool topDarker = lumaOf(top) <= lumaOf(bottom);
    const draw::Colour darker = topDarker ? top : bottom, lighter = topDarker ? bottom : top;
    // The lighter pixel plays the part of the field around the ink.
    if (inkStandsOut(lumaOf(darker), lumaOf(lighter))) return darker;
    return average(top, bottom);
}

}  // namespace tsubahaki::display
