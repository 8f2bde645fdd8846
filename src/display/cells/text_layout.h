#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "display/cells/cell_frame.h"
#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// Puts the drawn texts into the frame as characters. Texts drawn at one x form a block whose
// lines start at one left edge, the cell under that x. The block is placed by its first line;
// each line below keeps its distance to the line above in rows (one row at least), so lines
// evenly spaced in the picture are evenly spaced in cells. A line that does not fit before the
// frame's right edge wraps there as the terminal wraps text: its rest continues on the next row
// from the first column, and the next line may share that row when the rest ends left of the
// block's edge. The block moves up or down as a whole to the nearest rows where it covers no
// other text and no figure cell (flags from figureCells); where no such rows exist, to the
// nearest where it covers no other text; lines that still find no room are left out rather than
// hiding another.
void layOutTexts(std::span<const draw::TextRun> runs, const draw::Box& region, std::span<const std::uint8_t> figures,
                 CellFrame& frame);

// Puts the drawn texts into the frame as characters near their place, clear of the figures the
// bitmap shows (figureCells) and of one another.
void placeTexts(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs, const draw::Box& region,
                CellFrame& frame);

}  // namespace tsubahaki::display
