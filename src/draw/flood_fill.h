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
    void findRegion(const Bitmap& bitmap, Point start, Colour border);
    Span claimSpan(const Bitmap& bitmap, Point seed, Colour border);
    void queueRunsBeside(const Bitmap& bitmap, int y, const Span& span, Colour border);
    // Marks x in [left, right) of row y visited, or no longer visited.
    void markVisited(int y, int left, int right, bool visited);
    bool isVisited(int x, int y) const {
        const std::uint64_t word = visited_[rowWords(y) + static_cast<std::size_t>(x) / 64];
        return (word >> (static_cast<unsigned>(x) % 64) & 1) != 0;
    }
    std::size_t rowWords(int y) const { return static_cast<std::size_t>(y) * wordsPerRow_; }

    // One bit a pixel, set for the pixels a search has claimed and cleared again run by run when it
    // ends, so it needs no clearing between calls: a thirty-second of the bitmap's size (79 KB
    // for the raster), whose few lines a fill touches stay in the cache between ticks, where a
    // word a pixel (as large as the bitmap) cost a fill a cache miss for every row it claimed.
    std::vector<std::uint64_t> visited_;
    std::size_t wordsPerRow_ = 0;
    std::vector<Point> queue_;
    std::vector<Span> region_;
};

}  // namespace tsubahaki::draw
