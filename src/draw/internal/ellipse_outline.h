#pragma once

#include <cstdint>
#include <vector>

namespace tsubahaki::draw {

// On one row of an ellipse's box, the outline pixels right of the vertical centre line, as x
// offsets from the box's left side; the left side mirrors them (x -> width - 1 - x).
struct OutlineRun {
    std::int64_t inner = 0;
    std::int64_t outer = 0;
};

// The outline of the ellipse inscribed in a width x height box (both at least 3).
class EllipseOutline {
public:
    // Up to this size Zingl's integer walk is traced exactly (its error terms stay within 64 bits);
    // larger boxes, of which a bitmap can only show a short stretch of arc, follow the real ellipse.
    static constexpr std::int64_t EXACT_LIMIT = std::int64_t{1} << 14;

    EllipseOutline(std::int64_t width, std::int64_t height);

    // The run on row 0 <= row < height of the box.
    OutlineRun run(std::int64_t row) const;

private:
    void traceExactly();
    OutlineRun approximateRun(std::int64_t halfRow) const;

    std::int64_t width_;
    std::int64_t height_;
    // Runs of the lower half, from the centre row down, when traced exactly.
    std::vector<OutlineRun> lowerRuns_;
};

}  // namespace tsubahaki::draw
