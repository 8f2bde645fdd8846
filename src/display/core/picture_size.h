#pragma once

#include "draw/box.h"
#include "draw/picture_region.h"

namespace tsubahaki::display {

using draw::PICTURE_REGION;

struct PictureSize {
    int columns = 0;
    int rows = 0;
    // The frame's width: the terminal's, so that drawn texts may run on past the picture's right
    // edge into the free columns beside it. No wider than the picture when smaller.
    int frameColumns = 0;
    int frameWidth() const { return frameColumns > columns ? frameColumns : columns; }
    friend bool operator==(PictureSize, PictureSize) = default;
};

// The largest picture that fits a terminal of the given size, keeping the region's aspect with
// two square pixels per cell and leaving the bottom line for the cursor, in a frame as wide as
// the terminal. Never more than one cell per pixel of the region: the frame of a larger terminal
// is the one of a terminal that size. Empty when the terminal is too small to show anything
// useful.
PictureSize pictureSizeFor(int terminalColumns, int terminalRows, const draw::Box& region = PICTURE_REGION);

}  // namespace tsubahaki::display
