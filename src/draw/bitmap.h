#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "draw/box.h"
#include "draw/damage_grid.h"
#include "draw/surface.h"

namespace tsubahaki::draw {

// An RGB picture, row-major, one Colour per pixel. Painting (fillRow, plot) writes only the
// pixels that change, and a bitmap that tracks its changes notes the blocks they lie in; writes
// through pixel() are a picture's own business and go unnoted, so painters use fillRow and plot.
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

    // From now on, painting notes which blocks it changed (damage()).
    void trackChanges() { damage_.emplace(width_, height_); }
    // The blocks painting changed, when tracked.
    const DamageGrid* damage() const { return damage_ ? &*damage_ : nullptr; }

    const std::vector<Colour>& pixels() const { return pixels_; }
    // Callers keep (x, y) inside the bitmap.
    Colour pixel(int x, int y) const { return pixels_[index(x, y)]; }
    Colour& pixel(int x, int y) { return pixels_[index(x, y)]; }
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    // Paints x in [left, right) of row y, clipped to the bitmap. Most of a game's painting puts
    // back what is already there, so only the stretch from the first to the last pixel that
    // differs is written and noted.
    void fillRow(int y, std::int64_t left, std::int64_t right, Colour colour) {
        if (y < 0 || y >= height_) return;
        Colour* const row = pixels_.data() + index(0, y);
        auto from = static_cast<int>(std::clamp<std::int64_t>(left, 0, width_));
        auto to = static_cast<int>(std::clamp<std::int64_t>(right, 0, width_));
        while (from < to && row[from] == colour) ++from;
        while (to > from && row[to - 1] == colour) --to;
        if (from >= to) return;
        std::fill(row + from, row + to, colour);
        if (damage_) damage_->markRow(y, from, to);
    }
    // Paints one pixel when it lies on the bitmap.
    void plot(std::int64_t x, std::int64_t y, Colour colour) {
        if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
        Colour& target = pixel(static_cast<int>(x), static_cast<int>(y));
        if (target == colour) return;
        target = colour;
        if (damage_) damage_->markRow(static_cast<int>(y), static_cast<int>(x), static_cast<int>(x) + 1);
    }

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
    std::optional<DamageGrid> damage_;
};

}  // namespace tsubahaki::draw
