#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// The raster as the picture's pixels show it around drawn texts. The characters bring their own
// paper to the cells they stand on, and they are laid out afresh in cells, so a text's raster box
// would otherwise leave a white patch where no character stands, over whatever lay beside it.
// A raster pixel under a box shows the nearest pixel above or below the boxes in its column
// instead: the field, the road, a border line running on through it.
class TextPaper {
public:
    TextPaper(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs);

    // Whether a picture pixel's raster box meets a text's box. Inline: the renderer asks it of
    // every pixel it redoes.
    bool covers(const draw::Box& pixelBox) const {
        return std::any_of(paper_.begin(), paper_.end(), [&](const draw::Box& p) {
            return pixelBox.left < p.right && p.left < pixelBox.right && pixelBox.top < p.bottom &&
                   p.top < pixelBox.bottom;
        });
    }
    // The picture pixel over the box with the texts taken away, keeping the ink rule as the scaler
    // does.
    draw::Colour pixelColour(const draw::Box& pixelBox) const;

private:
    draw::Colour rasterAt(int x, int y) const;
    bool underPaper(int x, int y) const;

    const draw::Bitmap& bitmap_;
    std::vector<draw::Box> paper_;
};

// The picture's pixels under the boxes of drawn texts show what lies around the boxes, never the
// scaled glyphs nor a patch of paper: the texts themselves appear as characters on their own paper.
void clearTextBoxes(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs, const draw::Box& region,
                    draw::Bitmap& pixels);

}  // namespace tsubahaki::display
