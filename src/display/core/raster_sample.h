#pragma once

#include "draw/bitmap.h"
#include "draw/colour.h"

namespace tsubahaki::display {

// What lies around the raster when a region reaches past it: the white of the console window
// the picture is drawn in.
inline constexpr draw::Colour AROUND_RASTER = draw::rgb(255, 255, 255);

// The raster pixel at (x, y) as every display shows it: the pixel itself on the bitmap, the
// colour around the raster off it.
inline draw::Colour sampleRaster(const draw::Bitmap& bitmap, int x, int y) {
    return bitmap.contains(x, y) ? bitmap.pixel(x, y) : AROUND_RASTER;
}

}  // namespace tsubahaki::display
