#pragma once

#include <string>

#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::display {

// Writes the pixels of the bitmap inside region (clipped to it) as an 8-bit RGB PNG. The file is
// written beside the path and renamed into place, so a failure leaves no partial picture.
// Returns false when the region is empty or anything fails.
bool writePng(const std::string& path, const draw::Bitmap& bitmap, draw::Box region);

}  // namespace tsubahaki::display
