#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "display/cells/cell_frame.h"
#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// The picture's paper, on which figures stand and texts are written.
inline constexpr draw::Colour PAPER = draw::rgb(255, 255, 255);

// Which cells of a frame show a figure: a drawing that stands on its own on the paper and is small
// beside the region (a worker, a manager, a spit), as against the scenery that spans it (the
// field's border, the road with its cars and covers). Characters take about twice the width in
// cells that their glyphs take in the raster, so a text would run over things beside it that its
// raster box leaves clear; these are the cells it keeps off. Each figure claims every cell its
// outline's box meets, its inside included. The texts' own boxes count as paper. One flag per
// cell, row by row; cells right of the picture are never claimed.
std::vector<std::uint8_t> figureCells(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs,
                                      const draw::Box& region, const CellFrame& frame);

}  // namespace tsubahaki::display
