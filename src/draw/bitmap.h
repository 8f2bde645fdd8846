#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/box.h"
#include "draw/surface.h"

namespace tsubahaki::draw {

// An RGB picture, row-major, one Colour per pixel.
class Bitmap {
public:
    Bitmap(int width, int height, Colour background)
        : width_(std::max(width, 0)),
          height_(std::max(height, 0)),
          pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), background) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Box bounds() const { return {0, 0, width_, height_}; }
    bool contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

    const std::vector<Colour>& pixels() const { return pixels_; }
    // Callers keep (x, y) inside the bitmap.
    Colour pixel(int x, int y) const { return pixels_[index(x, y)]; }
    Colour& pixel(int x, int y) { return pixels_[index(x, y)]; }
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    // Paints x in [left, right) of row y, clipped to the bitmap.
    void fillRow(int y, std::int64_t left, std::int64_t right, Colour colour) {
        if (y < 0 || y >= height_) return;
        const auto from = static_cast<int>(std::clamp<std::int64_t>(left, 0, width_));
        const auto to = static_cast<int>(std::clamp<std::int64_t>(right, 0, width_));
        if (from < to) std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(index(from, y)),
                                 pixels_.begin() + static_cast<std::ptrdiff_t>(index(to, y)), colour);
    }
    // Paints one pixel when it lies on the bitmap.
    void plot(std::int64_t x, std::int64_t y, Colour colour) {
        if (x >= 0 && x < width_ && y >= 0 && y < height_) pixel(static_cast<int>(x), static_cast<int>(y)) = colour;
    }

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

}  // namespace tsubahaki::draw
