#pragma once

namespace tsubahaki::terminal {

// A cell of more pixels on a side is no terminal's: a size above it is not believed.
inline constexpr int LARGEST_CELL_PIXELS = 1024;
// Nor is one of fewer: no glyph anyone reads fits in it, so such an answer (a terminal saying
// 1x1 for "I do not know") is wrong; believed, it would make the window too few pixels for any
// picture, and nothing would be shown. Not believed, the cell is taken as unknown.
inline constexpr int SMALLEST_CELL_PIXELS = 4;

// A side of a cell, in pixels, that some terminal's cells may have.
constexpr bool believableCellSide(int pixels) {
    return pixels >= SMALLEST_CELL_PIXELS && pixels <= LARGEST_CELL_PIXELS;
}

// The largest side of an image sent pixel by pixel: about a 5K screen's, four times the picture.
// Sent larger, a picture would cost more output than any screen shows for it, and a terminal
// that says it takes more is held to it.
inline constexpr int LARGEST_IMAGE_SIDE = 4096;

}  // namespace tsubahaki::terminal
