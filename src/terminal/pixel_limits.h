#pragma once

namespace tsubahaki::terminal {

// A cell of more pixels on a side is no terminal's: a size above it is not believed.
inline constexpr int LARGEST_CELL_PIXELS = 1024;

// The largest side of an image sent pixel by pixel: about a 5K screen's, four times the picture.
// Sent larger, a picture would cost more output than any screen shows for it, and a terminal
// that says it takes more is held to it.
inline constexpr int LARGEST_IMAGE_SIDE = 4096;

}  // namespace tsubahaki::terminal
