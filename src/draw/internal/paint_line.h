#pragma once

#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::draw {

// LineTo with a one-pixel pen: lights the start, never the end; a zero-length line lights nothing.
// Returns the box of the pixels it lit on the bitmap (empty when none).
Box paintLine(Bitmap& bitmap, Point from, Point to, Colour pen);

}  // namespace tsubahaki::draw
