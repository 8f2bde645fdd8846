#pragma once

#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::draw {

// Rectangle: a one-pixel pen border on the box's outermost rows and columns, the brush inside.
// Returns the area of the bitmap it painted (empty when nothing).
Box paintRectangle(Bitmap& bitmap, const WideBox& box, Colour pen, Colour brush);

}  // namespace tsubahaki::draw
