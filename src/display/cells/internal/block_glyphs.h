#pragma once

#include "display/cells/cell_frame.h"
#include "display/cells/cell_pattern.h"

namespace tsubahaki::display {

// The block character whose glyph covers exactly the sub-pixels of a mask (drawn in the
// foreground, the rest in the background): the half blocks, the quadrants U+2596-U+259F with
// the half and full blocks among them, the sextants U+1FB00-U+1FB3B with the half and full blocks
// for the four masks Unicode left to them. A space for the empty mask.
char32_t blockCharacter(CellPattern pattern, SubPixelMask mask);

// Whether a block character is East Asian Ambiguous, and so drawn two cells wide where the
// terminal widens those: the half, full and eighth blocks and the shades around them. Unicode
// counts the right half block U+2590 narrow, but it stands among ambiguous neighbours and its
// mirror, the left half, is ambiguous; it is taken as ambiguous too, so that a terminal that
// widens the block elements by their range never gets it.
constexpr bool isAmbiguousBlock(char32_t c) { return c >= 0x2580 && c <= 0x2595; }

}  // namespace tsubahaki::display
