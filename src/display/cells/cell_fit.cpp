#include "display/cells/cell_fit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "display/cells/internal/block_glyphs.h"
#include "display/cells/ink.h"

namespace tsubahaki::display {
namespace {

constexpr int MAX_SUB_PIXELS = 6;

bool holds(SubPixelMask mask, std::size_t i) { return (mask >> i & 1U) != 0; }

// How far apart two colours look: the channels' squared differences weighted as lumaOf weighs them.
std::int64_t distance(draw::Colour a, draw::Colour b) {
    const int dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
    return 2 * dr * dr + 5 * dg * dg + db * db;
}

// The colour of the part of the cell in mask, tallied: by the ink rule against the whole cell.
draw::Colour partColour(std::span<const draw::Colour> subPixels, SubPixelMask mask, const InkTally& part, int cellLuma) {
    return inkRuleColour(part, cellLuma, [&](auto&& visit) {
        for (std::size_t i = 0; i < subPixels.size(); ++i) {
            if (holds(mask, i)) visit(subPixels[i]);
        }
    });
}

Cell oneColour(draw::Colour colour, PatternShape shape) { return {colour, colour, CellKind::Picture, 0, shape.all()}; }

// Whether the terminal can draw a split: with the mask's character, or with its complement's and
// the colours swapped.
bool drawable(CellPattern pattern, PatternShape shape, SubPixelMask mask, text::AmbiguousWidth ambiguous) {
    if (ambiguous == text::AmbiguousWidth::Narrow || pattern == CellPattern::Half) return true;
    const SubPixelMask complement = shape.all() & ~mask;
    return !isAmbiguousBlock(blockCharacter(pattern, mask)) || !isAmbiguousBlock(blockCharacter(pattern, complement));
}

}  // namespace

CellFitter::CellFitter(CellPattern pattern, text::AmbiguousWidth ambiguous)
    : pattern_(pattern), shape_(shapeOf(pattern)), ambiguous_(ambiguous) {
    // Splits that leave one part empty are the one-coloured cell, tried on its own.
    for (SubPixelMask mask = 1; mask < shape_.all(); mask += 2) {
        splits_.push_back({mask, drawable(pattern, shape_, mask, ambiguous)});
    }
}

bool CellFitter::allows(SubPixelMask mask) const {
    for (const Split& split : splits_) {
        if (split.mask == mask) return split.drawable;
    }
    return false;
}

Cell CellFitter::fit(std::span<const draw::Colour> subPixels) const {
    // Most cells are flat or hold two colours, which one split shows exactly: no search for them.
    const draw::Colour first = subPixels.front();
    SubPixelMask same = 0;
    std::optional<draw::Colour> second;
    bool twoColours = true;
    for (std::size_t i = 0; i < subPixels.size(); ++i) {
        if (subPixels[i] == first) same |= SubPixelMask{1} << i;
        else if (!second) second = subPixels[i];
        else twoColours = twoColours && subPixels[i] == *second;
    }
    if (!second) return oneColour(first, shape_);
    if (twoColours && allows(same)) return {first, *second, CellKind::Picture, 0, same};
    return bestSplit(subPixels);
}

// Every split tried, and the cell in one colour: the first that comes closest wins. Where the
// closest is a split no narrow character draws (a half block where ambiguous characters are
// wide), the cell is one colour: a line along a cell's half then shows as a row of whole cells,
// not as a comb of the quadrants that come next closest.
Cell CellFitter::bestSplit(std::span<const draw::Colour> subPixels) const {
    InkTally cell;
    for (const draw::Colour c : subPixels) cell.add(c);
    const int cellLuma = lumaOf(cell.average());
    // Each part is judged against the whole cell, not itself, so that an outline keeps its colour
    // whatever the split groups it with.
    const draw::Colour flat = partColour(subPixels, shape_.all(), cell, cellLuma);
    Cell best = oneColour(flat, shape_);
    std::int64_t bestError = 0;
    for (const draw::Colour c : subPixels) bestError += distance(c, flat);
    bool drawable = true;
    for (const Split& split : splits_) {
        InkTally in, out;
        for (std::size_t i = 0; i < subPixels.size(); ++i) (holds(split.mask, i) ? in : out).add(subPixels[i]);
        const draw::Colour top = partColour(subPixels, split.mask, in, cellLuma);
        const draw::Colour bottom = partColour(subPixels, shape_.all() & ~split.mask, out, cellLuma);
        std::int64_t error = 0;
        for (std::size_t i = 0; i < subPixels.size() && error < bestError; ++i) {
            error += distance(subPixels[i], holds(split.mask, i) ? top : bottom);
        }
        if (error < bestError) {
            best = {top, bottom, CellKind::Picture, 0, split.mask}, bestError = error, drawable = split.drawable;
        }
    }
    if (!drawable) return oneColour(flat, shape_);
    // Two parts may come out in one colour; the cell is then flat.
    if (best.top == best.bottom) return oneColour(best.top, shape_);
    return best;
}

void fitCellAt(const draw::Bitmap& pixels, const CellFitter& fitter, CellFrame& frame, int column, int row) {
    const PatternShape shape = fitter.shape();
    std::array<draw::Colour, MAX_SUB_PIXELS> subPixels;
    std::size_t n = 0;
    for (int y = row * shape.down; y < (row + 1) * shape.down; ++y) {
        for (int x = column * shape.across; x < (column + 1) * shape.across; ++x) subPixels[n++] = pixels.pixel(x, y);
    }
    const Cell fitted = fitter.fit(std::span<const draw::Colour>(subPixels.data(), n));
    Cell& cell = frame.at(column, row);
    cell.top = fitted.top;
    cell.bottom = fitted.bottom;
    cell.mask = fitted.mask;
}

void fitCells(const draw::Bitmap& pixels, const CellFitter& fitter, CellFrame& frame) {
    for (int r = 0; r < frame.rows(); ++r) {
        for (int c = 0; c < frame.pictureColumns(); ++c) fitCellAt(pixels, fitter, frame, c, r);
    }
}

}  // namespace tsubahaki::display
