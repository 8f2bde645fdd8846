#pragma once

#include <cstdint>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::display {

// The pixels of the bitmap inside region, row by row, three bytes (red, green, blue) each: the
// form PNG files and the kitty protocol take. The caller keeps region inside the bitmap.
std::vector<std::uint8_t> regionRgb(const draw::Bitmap& bitmap, const draw::Box& region);

}  // namespace tsubahaki::display
