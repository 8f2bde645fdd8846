#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "draw/colour.h"

namespace tsubahaki::display {

// What a terminal cell shows: picture pixels in two colours, or one character of a drawn text
// (black on white), or nothing at all: a blank cell right of the picture is the terminal's own
// background, there only so that texts may run past the picture's edge. A double-width
// character takes its cell and the tail cell to its right. Two bytes wide, so that a cell (two
// 32-bit colours, two 16-bit fields and a 32-bit mask) has no padding and rows of cells compare
// with memcmp.
enum class CellKind : std::uint16_t { Picture, Text, WideText, WideTail, Blank };

// The sub-pixels of a cell, row by row from its top-left: bit i of a mask is sub-pixel i. With
// half blocks bit 0 is the upper pixel and bit 1 the lower; with quadrants bits 0 to 3 are
// upper-left, upper-right, lower-left, lower-right; with sextants bits 0 to 5 are the six
// sextants as Unicode numbers them, 1 2 / 3 4 / 5 6.
using SubPixelMask = std::uint32_t;

struct Cell {
    // The sub-pixels in mask show top, the others bottom. With half blocks the mask is the upper
    // pixel, so top and bottom are the cell's two pixels.
    draw::Colour top;
    draw::Colour bottom;
    CellKind kind = CellKind::Picture;
    std::uint16_t code = 0;  // the code-page-932 character of a text cell (lead byte high)
    // A fitted cell's mask holds sub-pixel 0, and all of its sub-pixels when top and bottom are
    // one colour, so that cells that look alike compare equal.
    SubPixelMask mask = 1;

    friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(std::has_unique_object_representations_v<Cell>, "rows of cells are compared bytewise");
static_assert(sizeof(Cell) == 3 * sizeof(draw::Colour) + 4, "a cell carries no padding");

// The cells [first, last) of one row of a frame.
struct CellRun {
    int row;
    int first;
    int last;
};

// The picture as a plain grid of terminal cells: the picture in the first pictureColumns
// columns, blank cells right of it up to the frame's width.
class CellFrame {
public:
    CellFrame() = default;
    CellFrame(int columns, int rows) : CellFrame(columns, rows, columns) {}
    CellFrame(int columns, int rows, int pictureColumns)
        : columns_(columns), rows_(rows), pictureColumns_(pictureColumns),
          cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
        for (int r = 0; r < rows_; ++r) {
            for (int c = pictureColumns_; c < columns_; ++c) at(c, r).kind = CellKind::Blank;
        }
    }

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int pictureColumns() const { return pictureColumns_; }
    Cell& at(int column, int row) { return cells_[index(column, row)]; }
    const Cell& at(int column, int row) const { return cells_[index(column, row)]; }
    std::span<const Cell> row(int r) const {
        return {cells_.data() + index(0, r), static_cast<std::size_t>(columns_)};
    }
    bool sameSize(const CellFrame& other) const {
        return columns_ == other.columns_ && rows_ == other.rows_ && pictureColumns_ == other.pictureColumns_;
    }

    friend bool operator==(const CellFrame&, const CellFrame&) = default;

private:
    std::size_t index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }

    int columns_ = 0;
    int rows_ = 0;
    int pictureColumns_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace tsubahaki::display
