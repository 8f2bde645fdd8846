#pragma once

#include <algorithm>
#include <utility>

#include "display/cells/cell_frame.h"

namespace tsubahaki::display {

// How dark a colour looks, 0..2040: green counts most, blue least.
constexpr int lumaOf(draw::Colour c) { return 2 * c.red() + 5 * c.green() + c.blue(); }

// Outlines are drawn with dark pens one pixel wide. Averaged with the field around them they fade
// away, so wherever a picture is made coarser, ink that is dark and clearly darker than what
// surrounds it keeps its own colour: lines stay lines, and flat areas, which hold no such ink,
// keep theirs.
constexpr int INK_LUMA = 400;
constexpr int INK_MARGIN = 300;

constexpr bool inkStandsOut(int inkLuma, int surroundingLuma) {
    return inkLuma <= INK_LUMA && surroundingLuma - inkLuma >= INK_MARGIN;
}

// Small figures are filled with strong colours inside their outlines: the worker's red lips, a
// repainted car. Where such a fill covers at least as much of a box as the ink does, the box shows
// the fill, not the outline, or a small figure would be nothing but its outline, black. Ink still
// wins over white and over pale or greyish colours, where the outline is all there is to see.
constexpr int VIVID_CHROMA = 128;

constexpr bool isVivid(draw::Colour c) {
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) >= VIVID_CHROMA;
}

// A pen's dark line: a dark, dull pixel. A pure blue is as dark, but it is a fill's colour.
constexpr bool isInk(draw::Colour c) { return lumaOf(c) <= INK_LUMA && !isVivid(c); }

// The mean of count colours whose channels sum to r, g and b, rounded.
constexpr draw::Colour meanColour(int r, int g, int b, int count) {
    return draw::rgb((r + count / 2) / count, (g + count / 2) / count, (b + count / 2) / count);
}

// Counts of a box's vivid and ink pixels, and the vivid ones' channels summed: the vivid fill
// that ink gives way to.
struct VividFill {
    int r = 0, g = 0, b = 0, count = 0;
    int ink = 0;

    constexpr void add(draw::Colour c) {
        if (isVivid(c)) r += c.red(), g += c.green(), b += c.blue(), ++count;
        else if (isInk(c)) ++ink;
    }
    // Whether the fill covers at least as much as the ink, where ink stands out.
    constexpr bool outweighsInk() const { return count > 0 && count >= ink; }
    constexpr draw::Colour average() const { return meanColour(r, g, b, count); }
};

// Some pixels taken together as one coarser pixel: their channels summed and their darkest. The
// scaler tallies the raster pixels of a picture pixel's box, the cell fit the sub-pixels of a
// cell's part.
struct InkTally {
    int r = 0, g = 0, b = 0, count = 0;
    draw::Colour darkest;
    int darkestLuma = lumaOf(draw::rgb(255, 255, 255)) + 1;

    constexpr void add(draw::Colour c) {
        r += c.red(), g += c.green(), b += c.blue(), ++count;
        const int luma = lumaOf(c);
        if (luma < darkestLuma) darkestLuma = luma, darkest = c;
    }
    constexpr draw::Colour average() const { return meanColour(r, g, b, count); }
};

// The colour tallied pixels show by the ink rule against surroundings of the given luma: their
// average, or their darkest where that is ink standing out, or then the vivid fill among them
// that outweighs the ink. forEachPixel(visit) visits the pixels again: only where ink stands out,
// which few boxes hold, are they looked at for a vivid fill.
template <typename ForEachPixel>
draw::Colour inkRuleColour(const InkTally& tally, int surroundingLuma, ForEachPixel&& forEachPixel) {
    if (!inkStandsOut(tally.darkestLuma, surroundingLuma)) return tally.average();
    VividFill vivid;
    forEachPixel([&](draw::Colour c) { vivid.add(c); });
    return vivid.outweighsInk() ? vivid.average() : tally.darkest;
}

// The same against their own average: flat pixels keep their colour exactly.
template <typename ForEachPixel>
draw::Colour inkRuleColour(const InkTally& tally, ForEachPixel&& forEachPixel) {
    return inkRuleColour(tally, lumaOf(tally.average()), std::forward<ForEachPixel>(forEachPixel));
}

}  // namespace tsubahaki::display
