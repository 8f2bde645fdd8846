#pragma once

#include <cstdint>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"
#include "terminal/pixel_limits.h"
#include "terminal/terminal_geometry.h"

namespace tsubahaki::display {

// A picture as the terminal shows it in pixels: a bitmap like the raster's, which the encoders
// turn into the bytes their protocol sends.
using PixelImage = draw::Bitmap;

using terminal::LARGEST_CELL_PIXELS;
using terminal::LARGEST_IMAGE_SIDE;

// Where and how large the picture goes: the pixels it takes on the screen, and the terminal rows
// and columns they take. With a `scale` above 1 each pixel of the picture's image shows as an
// exact scale x scale block, so the image is width / scale x height / scale.
struct PixelLayout {
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int scale = 1;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(PixelLayout, PixelLayout) = default;
};

// The largest image a terminal shows whole (xterm clips a bigger sixel image to its
// maxGraphicSize); 0 where it sets no limit or did not say.
struct ImageLimit {
    int width = 0;
    int height = 0;
    friend bool operator==(ImageLimit, ImageLimit) = default;
};

// Pixel for pixel when the window, less its bottom line (kept for the cursor, so that nothing
// drawn scrolls), holds the region; enlarged by the largest whole factor that fits when it holds
// it twice or more over; otherwise the largest picture with the region's aspect that fits.
// The picture never grows past `limit`, nor takes more than one cell per pixel of the region.
// A picture scaled down is a whole number of `heightStep` rows high (sixel's bands).
// Empty when the cell size is unknown (or past LARGEST_CELL_PIXELS) or nothing useful fits.
PixelLayout pixelLayoutFor(terminal::CellGeometry window, const draw::Box& region, ImageLimit limit = {}, int heightStep = 1);

// The screen pixel (x, y) of a picture shown at `scale`: the image pixel whose block holds it.
inline draw::Colour shownPixel(const PixelImage& image, int scale, int x, int y) {
    return image.pixel(x / scale, y / scale);
}

// The image pixels whose blocks at `scale` the screen box `shown` touches.
draw::Box imageBoxOf(const draw::Box& shown, int scale);

// The region of the raster as a layout shows it, kept up to date box by box. Below 1:1 an image
// pixel is the average of the raster pixels it covers; at 1:1 and above the image is the region
// itself, which the layout's scale enlarges on the screen.
class ScaledPicture {
public:
    // `width` x `height`: the shown size; at a `scale` above 1 it is the region's size times it.
    ScaledPicture(const draw::Box& region, int width, int height, int scale = 1);

    const PixelImage& image() const { return image_; }
    int scale() const { return scale_; }
    // Whether this picture is the one a layout shows.
    bool fits(const PixelLayout& layout) const;
    // Redraws the image pixels that raster pixels in `changed` (raster coordinates) reach;
    // returns the screen box that shows what changed: at 1:1 and above the box of the pixels that
    // now differ (empty when none do), below it all the pixels redrawn.
    draw::Box update(const draw::Bitmap& bitmap, const draw::Box& changed);
    // The same for each box in turn: the screen boxes that are not empty.
    std::vector<draw::Box> update(const draw::Bitmap& bitmap, const std::vector<draw::Box>& changed);

private:
    // A stretch [left, right) of one row.
    struct Span {
        int left = 0;
        int right = 0;
        bool isEmpty() const { return right <= left; }
    };

    // The image pixels that raster pixels in `changed` reach.
    draw::Box imageBoxReached(const draw::Box& changed) const;
    void renderPixel(const draw::Bitmap& bitmap, int x, int y);
    // The rows of an image box copied from the raster (at 1:1 and above); the box of the pixels
    // that differed.
    draw::Box copyRows(const draw::Bitmap& bitmap, const draw::Box& target);
    // Image row y from x = left to right copied from the raster; the stretch that differed.
    Span copyRow(const draw::Bitmap& bitmap, int y, int left, int right);

    draw::Box region_;
    int scale_;
    PixelImage image_;
};

}  // namespace tsubahaki::display
