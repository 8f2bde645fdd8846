#pragma once

#include "display/cells/cell_frame.h"
#include "display/core/change_map.h"
#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::display {

// The raster made coarse enough for cells: each of the picture's pixels (a cell's sub-pixels,
// pixels' size saying how many) is the average of the raster pixels it covers, or the colour of a
// dark outline passing through them, so that one-pixel outlines survive the scaling (ink.h says
// when ink counts). Pixels the region leaves off the raster are the colour around it.
void scalePicture(const draw::Bitmap& bitmap, const draw::Box& region, draw::Bitmap& pixels);

// The same in half blocks: each cell's top and bottom are its two pixels.
void scalePicture(const draw::Bitmap& bitmap, const draw::Box& region, CellFrame& frame);

// Scales again only the pixels whose raster boxes meet a changed block of changes, whose region
// is the picture's; the others keep what an earlier scale of the same size left in pixels.
void rescaleChanged(const draw::Bitmap& bitmap, const ChangeMap& changes, draw::Bitmap& pixels);

}  // namespace tsubahaki::display
