#pragma once

#include "display/cells/cell_frame.h"

namespace tsubahaki::display {

// How dark a colour looks, 0..2040: green counts most, blue least.
constexpr int lumaOf(draw::Colour c) { return 2 * c.red() + 5 * c.green() + c.blue(); }

// Outlines are drawn with dark pens one pixel wide. Averaged with the field around them they fade
// away, so wherever a picture is made coarser, ink that is dark and clearly darker than what
// surrounds it keeps its own colour: lines stay lines, and flat areas, which hold no such ink,
// keep theirs.
constexpr int INK_LUMA = 400;
constexpr int INK_MARGIN = 300;

constexpr bool inkStandsOut(int inkLuma, int surroundingLuma) {
    return inkLuma <= INK_LUMA && surroundingLuma - inkLuma >= INK_MARGIN;
}

}  // namespace tsubahaki::display
