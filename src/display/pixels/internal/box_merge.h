#pragma once

#include <cstdint>
#include <vector>

#include "draw/box.h"

namespace tsubahaki::display {

// The pixels of a box, wide enough for any int box.
std::int64_t areaOf(const draw::Box& box);

// Whether two boxes cost less sent as one image (their union) than as two: one image saves an
// image's fixed cost, `imageCost` in pixels, and costs the pixels the union adds around them.
bool worthJoining(const draw::Box& a, const draw::Box& b, std::int64_t imageCost);

// The boxes, with every two worth joining replaced by their union until no two are: they cover
// at least what the boxes cover. Empty boxes are dropped.
std::vector<draw::Box> joinNearBoxes(const std::vector<draw::Box>& boxes, std::int64_t imageCost);

}  // namespace tsubahaki::display
