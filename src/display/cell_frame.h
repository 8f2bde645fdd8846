#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace tsubahaki::display {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// What a terminal cell shows: two stacked picture pixels, or one character of a drawn text
// (black on white). A double-width character takes its cell and the tail cell to its right.
// Two bytes wide, so that a cell has no padding and rows of cells compare with memcmp.
enum class CellKind : std::uint16_t { Picture, Text, WideText, WideTail };

struct Cell {
    Rgb top;
    Rgb bottom;
    CellKind kind = CellKind::Picture;
    std::uint16_t code = 0;  // the code-page-932 character of a text cell (lead byte high)

    friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(std::has_unique_object_representations_v<Cell>, "rows of cells are compared bytewise");

// How the terminal draws East Asian ambiguous characters (the half blocks, "…", Greek): one
// cell wide as in the West, or two as many CJK settings do. Measured at start-up.
enum class AmbiguousWidth { Narrow, Wide };

// The picture as a plain grid of terminal cells.
class CellFrame {
public:
    CellFrame() = default;
    CellFrame(int columns, int rows) : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    Cell& at(int column, int row) { return cells_[index(column, row)]; }
    const Cell& at(int column, int row) const { return cells_[index(column, row)]; }
    std::span<const Cell> row(int r) const {
        return {cells_.data() + index(0, r), static_cast<std::size_t>(columns_)};
    }
    bool sameSize(const CellFrame& other) const { return columns_ == other.columns_ && rows_ == other.rows_; }

    friend bool operator==(const CellFrame&, const CellFrame&) = default;

private:
    std::size_t index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace tsubahaki::display
