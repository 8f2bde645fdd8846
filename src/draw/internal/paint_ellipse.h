#pragma once

#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::draw {

// Ellipse: a one-pixel pen outline inscribed in the box, the brush strictly inside it. Boxes two
// pixels or less across are drawn as a rectangle. Returns the area of the bitmap it covers.
Box paintEllipse(Bitmap& bitmap, const WideBox& box, Colour pen, Colour brush);

}  // namespace tsubahaki::draw
