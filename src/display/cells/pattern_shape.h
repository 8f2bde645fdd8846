#pragma once

#include "display/cells/cell_frame.h"
#include "display/cells/cell_pattern.h"

namespace tsubahaki::display {

// How many sub-pixels a cell of a pattern holds across and down.
struct PatternShape {
    int across;
    int down;

    constexpr int count() const { return across * down; }
    // Every sub-pixel of a cell.
    constexpr SubPixelMask all() const { return (SubPixelMask{1} << count()) - 1; }
};

constexpr PatternShape shapeOf(CellPattern pattern) {
    switch (pattern) {
        case CellPattern::Half: return {1, 2};
        case CellPattern::Quadrant: return {2, 2};
        case CellPattern::Sextant: return {2, 3};
    }
    return {1, 2};
}

}  // namespace tsubahaki::display
