#include "draw/internal/ellipse_outline.h"

#include <algorithm>
#include <cmath>

namespace tsubahaki::draw {

EllipseOutline::EllipseOutline(std::int64_t width, std::int64_t height) : width_(width), height_(height) {
    if (width_ <= EXACT_LIMIT && height_ <= EXACT_LIMIT) traceExactly();
}

// Zingl's Bresenham-type ellipse walk over one quadrant, from the end of the horizontal axis to
// the vertical one; each visited point joins the run of its row.
void EllipseOutline::traceExactly() {
    const std::int64_t a = width_ - 1;
    const std::int64_t b = height_ - 1;
    const std::int64_t bOdd = b % 2;
    const std::int64_t centreRow = height_ / 2;
    const std::int64_t centreColumn = width_ / 2;
    std::int64_t dx = 4 * b * b * (1 - a);
    std::int64_t dy = 4 * a * a * (1 + bOdd);
    std::int64_t err = dx + dy + a * a * bOdd;
    std::int64_t px = a;
    std::int64_t py = centreRow;
    lowerRuns_.assign(static_cast<std::size_t>(height_ - centreRow), OutlineRun{-1, -1});
    while (px >= centreColumn && py < height_) {
        OutlineRun& run = lowerRuns_[static_cast<std::size_t>(py - centreRow)];
        if (run.outer < 0) run.outer = px;
        run.inner = px;
        const std::int64_t e2 = 2 * err;
        const bool stepX = e2 >= dx;
        const bool stepY = e2 <= dy;
        if (!stepX && !stepY) break;  // never happens for boxes of 3 and more; keeps the loop finite
        if (stepX) {
            --px;
            dx += 8 * b * b;
            err += dx;
        }
        if (stepY) {
            ++py;
            dy += 8 * a * a;
            err += dy;
        }
    }
    // Tall narrow boxes stop short of the top and bottom rows: close them with the centre column.
    for (OutlineRun& run : lowerRuns_) {
        if (run.outer < 0) run = {centreColumn, centreColumn};
    }
}

OutlineRun EllipseOutline::run(std::int64_t row) const {
    const std::int64_t halfRow = std::max(row, height_ - 1 - row) - height_ / 2;
    if (!lowerRuns_.empty()) return lowerRuns_[static_cast<std::size_t>(halfRow)];
    return approximateRun(halfRow);
}

// The continuous ellipse through the outermost pixel centres. A row's run covers where the curve
// passes through the row's band (half a pixel above and below its centre), so runs of adjacent
// rows meet and the outline stays joined.
OutlineRun EllipseOutline::approximateRun(std::int64_t halfRow) const {
    const std::int64_t centreColumn = width_ / 2;
    const double centre = static_cast<double>(width_ - 1) / 2;
    const double semiHeight = static_cast<double>(height_ - 1) / 2;
    const auto crossing = [&](double offsetFromCentre) {
        const double t = std::clamp(offsetFromCentre / semiHeight, 0.0, 1.0);
        return std::llround(centre + centre * std::sqrt(1.0 - t * t));
    };
    const double offset = static_cast<double>(height_ / 2 + halfRow) - semiHeight;
    const std::int64_t outer = std::clamp<std::int64_t>(crossing(offset - 0.5), centreColumn, width_ - 1);
    const std::int64_t inner = std::clamp<std::int64_t>(crossing(offset + 0.5), centreColumn, outer);
    return {inner, outer};
}

}  // namespace tsubahaki::draw
