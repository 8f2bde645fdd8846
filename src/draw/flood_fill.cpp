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

// Scanline search: each queued seed claims the whole unvisited run around it, then queues one seed
// per open run in the rows above and below. The region is found before anything is painted, so
// the brush colour cannot change what counts as border.
void FloodFill::findRegion(const Bitmap& bitmap, Point start, Colour border) {
    wordsPerRow_ = (static_cast<std::size_t>(bitmap.width()) + 63) / 64;
    visited_.resize(wordsPerRow_ * static_cast<std::size_t>(bitmap.height()));
    region_.clear();
    queue_.clear();
    queue_.push_back(start);
    for (std::size_t next = 0; next < queue_.size(); ++next) {
        const Point seed = queue_[next];
        if (isVisited(seed.x, seed.y)) continue;
        const Span span = claimSpan(bitmap, seed, border);
        region_.push_back(span);
        if (span.y > 0) queueRunsBeside(bitmap, span.y - 1, span, border);
        if (span.y + 1 < bitmap.height()) queueRunsBeside(bitmap, span.y + 1, span, border);
    }
    for (const Span& span : region_) markVisited(span.y, span.left, span.right, false);
}

// Open pixels form whole runs, so an unvisited seed's run is unvisited too.
FloodFill::Span FloodFill::claimSpan(const Bitmap& bitmap, Point seed, Colour border) {
    const Colour* row = &bitmap.pixels()[bitmap.index(0, seed.y)];
    int left = seed.x;
    int right = seed.x + 1;
    while (left > 0 && row[left - 1] != border) --left;
    while (right < bitmap.width() && row[right] != border) ++right;
    markVisited(seed.y, left, right, true);
    return {seed.y, left, right};
}

// A run of pixels that are not border is claimed whole or not at all, so it is open or visited
// throughout: one look at its first pixel inside the span says which.
void FloodFill::queueRunsBeside(const Bitmap& bitmap, int y, const Span& span, Colour border) {
    const Colour* row = &bitmap.pixels()[bitmap.index(0, y)];
    for (int x = span.left; x < span.right;) {
        if (row[x] == border) {
            ++x;
            continue;
        }
        if (!isVisited(x, y)) queue_.push_back({x, y});
        while (x < span.right && row[x] != border) ++x;
    }
}

void FloodFill::markVisited(int y, int left, int right, bool visited) {
    std::uint64_t* words = visited_.data() + rowWords(y);
    for (int x = left; x < right;) {
        const auto bit = static_cast<unsigned>(x) % 64;
        const int inWord = std::min(right - x, static_cast<int>(64 - bit));
        const std::uint64_t mask = (inWord == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inWord) - 1) << bit;
        std::uint64_t& word = words[static_cast<std::size_t>(x) / 64];
        word = visited ? word | mask : word & ~mask;
        x += inWord;
    }
}

}  // namespace tsubahaki::draw
