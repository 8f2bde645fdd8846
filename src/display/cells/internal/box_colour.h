#pragma once

// The colour of one picture pixel from the raster pixels its box covers, with the ink rule:
// shared by the scaler and the texts' paper, private to the cell path. Inline, as the scaler runs
// it for every pixel of every frame.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/cells/ink.h"
#include "display/core/raster_sample.h"
#include "draw/colour.h"

namespace tsubahaki::display {

// Lighter than any ink: the darkest pixel before any was seen.
inline constexpr draw::Colour NO_INK = draw::rgb(255, 255, 255);

// Channel sums and the darkest pixel of each raster column over a band of rows. Summing columns
// once per band lets the boxes side by side in that band share the work.
struct ColumnSums {
    std::vector<std::uint32_t> r, g, b;
    std::vector<draw::Colour> darkest;
    std::vector<int> darkestLuma;
    std::vector<VividFill> vivid;
    std::uint32_t rows = 0;

    std::size_t columns() const { return r.size(); }
    void reset(std::size_t width) {
        r.assign(width, 0);
        g.assign(width, 0);
        b.assign(width, 0);
        darkest.assign(width, NO_INK);
        darkestLuma.assign(width, lumaOf(NO_INK));
        vivid.assign(width, VividFill{});
        rows = 0;
    }
    void add(std::size_t x, draw::Colour c) {
        r[x] += static_cast<std::uint32_t>(c.red());
        g[x] += static_cast<std::uint32_t>(c.green());
        b[x] += static_cast<std::uint32_t>(c.blue());
        const int luma = lumaOf(c);
        if (luma < darkestLuma[x]) darkestLuma[x] = luma, darkest[x] = c;
        vivid[x].add(c);
    }
};

inline int roundedMean(std::uint32_t sum, std::uint32_t count) { return static_cast<int>((sum + count / 2) / count); }

// The colour of the picture pixel over the summed columns [from, to): the average of its box, or
// the ink inside it.
inline draw::Colour boxColour(const ColumnSums& sums, std::size_t from, std::size_t to) {
    std::uint32_t r = 0, g = 0, b = 0;
    draw::Colour ink = NO_INK;
    int inkLuma = lumaOf(NO_INK);
    VividFill vivid;
    for (std::size_t x = from; x < to; ++x) {
        r += sums.r[x], g += sums.g[x], b += sums.b[x];
        if (sums.darkestLuma[x] < inkLuma) inkLuma = sums.darkestLuma[x], ink = sums.darkest[x];
        vivid.add(sums.vivid[x]);
    }
    const std::uint32_t count = static_cast<std::uint32_t>(to - from) * sums.rows;
    if (count == 0) return AROUND_RASTER;
    const draw::Colour average = draw::rgb(roundedMean(r, count), roundedMean(g, count), roundedMean(b, count));
    // A box of five or ten raster pixels holding ink clearly darker than its average takes the
    // ink's colour, or the colour of a vivid fill that outweighs the ink; a flat box, whose average
    // is its own colour, keeps it exactly.
    if (inkStandsOut(inkLuma, lumaOf(average))) return vivid.outweighsInk() ? vivid.average() : ink;
    return average;
}

}  // namespace tsubahaki::display
