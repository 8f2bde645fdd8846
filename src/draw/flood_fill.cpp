#include "draw/flood_fill.h"

#include <algorithm>

namespace tsubahaki::draw {

Box FloodFill::fill(Bitmap& bitmap, Point start, Colour border, Colour brush) {
    region_.clear();
    if (!bitmap.contains(start.x, start.y) || bitmap.pixel(start.x, start.y) == border) return {};
    findRegion(bitmap, start, border);
    Box painted;
    for (const Span& span : region_) {
        bitmap.fillRow(span.y, span.left, span.right, brush);
        painted = unite(painted, Box{span.left, span.y, span.right, span.y + 1});
    }
    return painted;
}

void FloodFill::startGeneration(const Bitmap& bitmap) {
    const std::size_t size = bitmap.pixels().size();
    if (visitStamp_.size() != size) {
        visitStamp_.assign(size, 0);
        generation_ = 0;
    }
    if (++generation_ == 0) {  // the stamps wrapped around: start afresh
        std::fill(visitStamp_.begin(), visitStamp_.end(), 0);
        generation_ = 1;
    }
}

// Scanline search: each queued seed claims the whole unvisited run around it, then queues one seed
// per open run in the rows above and below. The region is found before anything is painted, so
// the brush colour cannot change what counts as border.
void FloodFill::findRegion(const Bitmap& bitmap, Point start, Colour border) {
    startGeneration(bitmap);
    region_.clear();
    queue_.clear();
    queue_.push_back(start);
    for (std::size_t next = 0; next < queue_.size(); ++next) {
        const Point seed = queue_[next];
        if (isVisited(bitmap.index(seed.x, seed.y))) continue;
        const Span span = claimSpan(bitmap, seed, border);
        region_.push_back(span);
        if (span.y > 0) queueRunsBeside(bitmap, span.y - 1, span, border);
        if (span.y + 1 < bitmap.height()) queueRunsBeside(bitmap, span.y + 1, span, border);
    }
}

// Open pixels form whole runs, so an unvisited seed's run is unvisited too.
FloodFill::Span FloodFill::claimSpan(const Bitmap& bitmap, Point seed, Colour border) {
    const Colour* row = &bitmap.pixels()[bitmap.index(0, seed.y)];
    int left = seed.x;
    int right = seed.x + 1;
    while (left > 0 && row[left - 1] != border) --left;
    while (right < bitmap.width() && row[right] != border) ++right;
    const std::size_t rowStart = bitmap.index(0, seed.y);
    std::fill(visitStamp_.begin() + static_cast<std::ptrdiff_t>(rowStart + static_cast<std::size_t>(left)),
              visitStamp_.begin() + static_cast<std::ptrdiff_t>(rowStart + static_cast<std::size_t>(right)),
              generation_);
    return {seed.y, left, right};
}

void FloodFill::queueRunsBeside(const Bitmap& bitmap, int y, const Span& span, Colour border) {
    const std::size_t rowStart = bitmap.index(0, y);
    const Colour* row = &bitmap.pixels()[rowStart];
    bool inRun = false;
    for (int x = span.left; x < span.right; ++x) {
        const bool open = row[x] != border && !isVisited(rowStart + static_cast<std::size_t>(x));
        if (open && !inRun) queue_.push_back({x, y});
        inRun = open;
    }
}

}  // namespace tsubahaki::draw
