#include "draw/internal/paint_line.h"

#include <algorithm>
#include <cstdlib>

namespace tsubahaki::draw {
namespace {

__extension__ using Int128 = __int128;  // products of two 33-bit distances

// The pixels of a line, walked along its major axis: pixel i sits at major + i * majorStep and
// minor + minorStep * floor((2 i dMinor + dMajor + bias - 1) / (2 dMajor)), which is Bresenham's
// walk with error 2 dMinor - dMajor, stepping the minor axis when error + bias > 0.
struct LineWalk {
    std::int64_t major;
    std::int64_t minor;
    std::int64_t majorStep;
    std::int64_t minorStep;
    std::int64_t dMajor;
    std::int64_t dMinor;
    std::int64_t bias;
    bool xMajor;
};

int sign(std::int64_t value) { return (value > 0) - (value < 0); }

LineWalk walkOf(Point from, Point to) {
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    const bool xMajor = std::llabs(dx) > std::llabs(dy);  // exactly 45 degrees counts as y-major
    // Lines going up (x-major) or left (y-major) round their minor steps the other way.
    const std::int64_t bias = (xMajor && dy < 0) || (!xMajor && dx < 0) ? 1 : 0;
    if (xMajor) return {from.x, from.y, sign(dx), sign(dy), std::llabs(dx), std::llabs(dy), bias, true};
    return {from.y, from.x, sign(dy), sign(dx), std::llabs(dy), std::llabs(dx), bias, false};
}

// Indices i in [0, dMajor) whose major coordinate lies in [0, size); first > last when none.
struct IndexRange {
    std::int64_t first;
    std::int64_t last;
};

IndexRange visibleIndices(const LineWalk& walk, std::int64_t size) {
    std::int64_t first = 0;
    std::int64_t last = walk.dMajor - 1;
    if (walk.majorStep > 0) {
        first = std::max(first, -walk.major);
        last = std::min(last, size - 1 - walk.major);
    } else {
        first = std::max(first, walk.major - (size - 1));
        last = std::min(last, walk.major);
    }
    return {first, last};
}

// Minor steps taken before pixel i (0 <= i < dMajor), and the remainder of that division.
struct MinorSteps {
    std::int64_t steps;
    std::int64_t remainder;
};

MinorSteps minorStepsBefore(const LineWalk& walk, std::int64_t i) {
    const Int128 numerator = Int128{2} * i * walk.dMinor + walk.dMajor + walk.bias - 1;
    const Int128 period = Int128{2} * walk.dMajor;
    return {static_cast<std::int64_t>(numerator / period), static_cast<std::int64_t>(numerator % period)};
}

void plotWalk(Bitmap& bitmap, const LineWalk& walk, Colour pen) {
    const IndexRange range = visibleIndices(walk, walk.xMajor ? bitmap.width() : bitmap.height());
    if (range.first > range.last) return;
    const std::int64_t period = 2 * walk.dMajor;
    auto [steps, remainder] = minorStepsBefore(walk, range.first);
    for (std::int64_t i = range.first; i <= range.last; ++i) {
        const std::int64_t major = walk.major + walk.majorStep * i;
        const std::int64_t minor = walk.minor + walk.minorStep * steps;
        if (walk.xMajor) {
            bitmap.plot(major, minor, pen);
        } else {
            bitmap.plot(minor, major, pen);
        }
        remainder += 2 * walk.dMinor;
        if (remainder >= period) {
            remainder -= period;
            ++steps;
        }
    }
}

// The box from the first pixel to the last one the line lights.
WideBox reachOf(const LineWalk& walk) {
    const std::int64_t last = walk.dMajor - 1;
    const std::int64_t lastMajor = walk.major + walk.majorStep * last;
    const std::int64_t lastMinor = walk.minor + walk.minorStep * minorStepsBefore(walk, last).steps;
    const std::int64_t x0 = walk.xMajor ? walk.major : walk.minor;
    const std::int64_t y0 = walk.xMajor ? walk.minor : walk.major;
    const std::int64_t x1 = walk.xMajor ? lastMajor : lastMinor;
    const std::int64_t y1 = walk.xMajor ? lastMinor : lastMajor;
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
}

}  // namespace

Box paintLine(Bitmap& bitmap, Point from, Point to, Colour pen) {
    if (from == to) return {};
    const LineWalk walk = walkOf(from, to);
    const WideBox reach = reachOf(walk);
    if (from.y == to.y) {
        bitmap.fillRow(from.y, reach.left, reach.right, pen);  // a whole row at once
    } else {
        plotWalk(bitmap, walk, pen);
    }
    return clipped(reach, bitmap.bounds());
}

}  // namespace tsubahaki::draw
