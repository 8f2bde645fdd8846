#pragma once

#include <cstdint>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::draw {

// ExtFloodFill in border mode: paints every pixel 4-connected to the start through pixels that
// are not the border colour. Keeps its work space between calls, since the game floods every tick.
class FloodFill {
public:
    // Returns the bounding box of the painted region; empty when the start is outside the bitmap
    // or on the border colour.
    Box fill(Bitmap& bitmap, Point start, Colour border, Colour brush);

    // A run of one row, x in [left, right).
    struct Span {
        int y;
        int left;
        int right;
    };
    // The runs the last fill painted (none when it painted nothing), in the order it found them.
    const std::vector<Span>& lastRegion() const { return region_; }

private:
    void startGeneration(const Bitmap& bitmap);
    void findRegion(const Bitmap& bitmap, Point start, Colour border);
    Span claimSpan(const Bitmap& bitmap, Point seed, Colour border);
    void queueRunsBeside(const Bitmap& bitmap, int y, const Span& span, Colour border);
    bool isVisited(std::size_t index) const { return visitStamp_[index] == generation_; }

    // A pixel is visited in this call when its stamp equals the call's generation, so the mask
    // needs no clearing between calls.
    std::vector<std::uint32_t> visitStamp_;
    std::uint32_t generation_ = 0;
    std::vector<Point> queue_;
    std::vector<Span> region_;
};

}  // namespace tsubahaki::draw
