#pragma once

#include "draw/box.h"

namespace tsubahaki::draw {

// The part of the raster a display shows: the field with a margin around it, in the field's
// own 7:5 aspect, so that a worker who walks off the field stays in sight a little longer.
inline constexpr Box PICTURE_REGION{30, 50, 870, 650};

}  // namespace tsubahaki::draw
