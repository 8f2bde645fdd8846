#pragma once

#include <cstdint>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::display {

// A picture as the terminal shows it in pixels: 24-bit RGB, row-major, three bytes a pixel.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    PixelImage() = default;
    PixelImage(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {}
    const std::uint8_t* at(int x, int y) const { return rgb.data() + offset(x, y); }
    std::uint8_t* at(int x, int y) { return rgb.data() + offset(x, y); }
    draw::Box bounds() const { return {0, 0, width, height}; }

private:
    std::size_t offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
};

// The terminal window as the pixel display sees it: its cells and the pixels of one cell.
struct CellGeometry {
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;   // pixels; 0 when unknown
    int cellHeight = 0;
    friend bool operator==(CellGeometry, CellGeometry) = default;
};

// Where and how large the picture goes: its pixels, and the terminal rows and columns they take.
struct PixelLayout {
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(PixelLayout, PixelLayout) = default;
};

// Pixel for pixel when the window, less its bottom line (kept for the cursor, so that nothing
// drawn scrolls), holds the region; otherwise the largest picture with the region's aspect that
// fits. Empty when the cell size is unknown or nothing useful fits.
PixelLayout pixelLayoutFor(CellGeometry window, const draw::Box& region);

// The region of the raster scaled to a layout, kept up to date box by box: a picture pixel is
// the average of the raster pixels it covers (at 1:1, the raster pixel itself).
class ScaledPicture {
public:
    ScaledPicture(const draw::Box& region, int width, int height);

    const PixelImage& image() const { return image_; }
    // Redraws the picture pixels that raster pixels in `changed` (raster coordinates) reach;
    // returns those picture pixels' box.
    draw::Box update(const draw::Bitmap& bitmap, const draw::Box& changed);

private:
    void renderPixel(const draw::Bitmap& bitmap, int x, int y);
    draw::Colour sample(const draw::Bitmap& bitmap, int x, int y) const;

    draw::Box region_;
    PixelImage image_;
};

}  // namespace tsubahaki::display
