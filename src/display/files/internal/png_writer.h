#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::display {

// The pixels of the bitmap inside region (clipped to it) as an 8-bit RGB PNG file's bytes;
// nothing when the region is empty or encoding fails.
std::vector<std::uint8_t> encodePng(const draw::Bitmap& bitmap, draw::Box region);

// Writes that PNG to path (links already followed) through a new file moved into place when
// complete, so a failure leaves what the path held. False when the region is empty or anything fails.
bool writePng(const std::string& path, const draw::Bitmap& bitmap, draw::Box region);
// The same, with the reason for the player in error when it fails.
bool writePng(const std::string& path, const draw::Bitmap& bitmap, draw::Box region, std::string& error);

}  // namespace tsubahaki::display
