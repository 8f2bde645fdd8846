#pragma once

#include "display/cells/cell_frame.h"
#include "display/cells/change_map.h"
#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::display {

// The raster made coarse enough for cells: each cell's two pixels are the averages of the raster
// pixels they cover, or the colour of a dark outline passing through them, so that one-pixel
// outlines survive the scaling (ink.h says when ink counts). Pixels the region leaves off the
// raster are the colour around it.
void scalePicture(const draw::Bitmap& bitmap, const draw::Box& region, CellFrame& frame);

// Scales again only the pixels whose raster boxes meet a changed block of changes, whose region
// is the picture's; the others keep what an earlier scale of the same size left in frame.
void rescaleChanged(const draw::Bitmap& bitmap, const ChangeMap& changes, CellFrame& frame);

}  // namespace tsubahaki::display
