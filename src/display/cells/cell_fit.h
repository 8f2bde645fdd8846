#pragma once

#include <span>
#include <vector>

#include "display/cells/cell_frame.h"
#include "display/cells/cell_pattern.h"
#include "display/cells/pattern_shape.h"
#include "draw/bitmap.h"
#include "text/terminal_columns.h"

namespace tsubahaki::display {

// Turns a cell's sub-pixels into what a terminal cell can show: two colours and which sub-pixels
// take the first. Of the ways to split the sub-pixels in two, it takes the one that keeps the cell
// closest to them (squared error, each channel weighted as it counts in the luma), each part in
// its average colour, or in its darkest sub-pixel where that is ink standing out from the cell's
// average (ink.h), so that a one-pixel outline stays dark in a cell it shares; a vivid fill that
// outweighs the ink keeps its colour. Where the terminal draws ambiguous characters two cells
// wide, only splits that a narrow character draws are taken (the character of the mask or of its
// complement, with the colours swapped), and a cell closest to another split is one colour.
class CellFitter {
public:
    // Half blocks split their two pixels whatever the terminal: where the half blocks are wide, the
    // encoder writes such a cell as one colour itself.
    explicit CellFitter(CellPattern pattern = CellPattern::Half,
                        text::AmbiguousWidth ambiguous = text::AmbiguousWidth::Narrow);

    CellPattern pattern() const { return pattern_; }
    PatternShape shape() const { return shape_; }
    // How the terminal draws ambiguous characters, which the texts set among the cells keep to
    // as well (text_layout.h).
    text::AmbiguousWidth ambiguous() const { return ambiguous_; }
    // Whether the fit may split a cell so, mask holding sub-pixel 0.
    bool allows(SubPixelMask mask) const;

    // The picture cell closest to sub-pixels, shape().count() of them row by row.
    Cell fit(std::span<const draw::Colour> subPixels) const;

private:
    Cell bestSplit(std::span<const draw::Colour> subPixels) const;

    CellPattern pattern_;
    PatternShape shape_;
    text::AmbiguousWidth ambiguous_;
    struct Split {
        SubPixelMask mask;  // holding sub-pixel 0
        bool drawable;      // by a character the terminal draws narrow
    };
    std::vector<Split> splits_;  // every split in two, ascending
};

// Sets the colours and mask of the cell (column, row) from its sub-pixels in pixels (a picture
// shape().across sub-pixels a column wide and shape().down a row high), keeping its kind and code.
void fitCellAt(const draw::Bitmap& pixels, const CellFitter& fitter, CellFrame& frame, int column, int row);
// The same for every picture cell.
void fitCells(const draw::Bitmap& pixels, const CellFitter& fitter, CellFrame& frame);

}  // namespace tsubahaki::display
