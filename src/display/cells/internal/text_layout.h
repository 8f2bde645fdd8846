#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "display/cells/cell_frame.h"
#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/raster_surface.h"
#include "text/terminal_columns.h"

namespace tsubahaki::display {

// Puts the drawn texts into the frame as characters, each taking the columns the terminal gives
// it: kana and kanji two, "…" and the other ambiguous characters as `ambiguous` says. Texts drawn
// at one x form a block whose lines start at one left edge, the cell under that x. A line never
// wraps, since its rest would land at the terminal's left edge, far from its place: where a line
// would run past the frame's right edge, the whole block moves left until its longest line ends
// at the last column, keeping its edge; a line wider than the frame starts at its first column
// and is cut at its last. The block is placed by its first line; each line below keeps its
// distance to the line above in rows (one row at least), so lines evenly spaced in the picture
// are evenly spaced in cells. The block moves up or down as a whole to the nearest rows where it
// covers no other text and no figure cell (flags from figureCells); where no such rows exist, to
// the nearest where it covers no other text; lines that still find no room are left out rather
// than hiding another.
void layOutTexts(std::span<const draw::TextRun> runs, const draw::Box& region, std::span<const std::uint8_t> figures,
                 text::AmbiguousWidth ambiguous, CellFrame& frame);

// Puts the drawn texts into the frame as characters near their place, clear of the figures the
// bitmap shows (figureCells) and of one another.
void placeTexts(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs, const draw::Box& region,
                text::AmbiguousWidth ambiguous, CellFrame& frame);

}  // namespace tsubahaki::display
