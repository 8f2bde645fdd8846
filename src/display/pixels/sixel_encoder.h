#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/pixels/pixel_encoder.h"

namespace tsubahaki::display {

// The picture's own colours as sixel colour registers: the first colour met is register 0, the
// next register 1, and so on. More than MAX_REGISTERS colours (a scaled picture can have them)
// are quantised to a 6x7x6 cube.
class SixelPalette {
public:
    static constexpr std::size_t MAX_REGISTERS = 256;

    // The palette of the screen box `area` of a picture shown at `scale`.
    SixelPalette(const PixelImage& picture, const draw::Box& area, int scale = 1);

    // The register that shows a pixel.
    int registerOf(draw::Colour colour) const;
    // The register definitions, in percentages as sixel wants them ("#0;2;100;0;0...").
    std::string definitions() const;

private:
    bool quantised_ = false;
    std::vector<draw::Colour> colours_;  // by register
    std::vector<std::pair<std::uint32_t, int>> lookup_;  // colour (as COLORREF) -> register, sorted
};

// Sixel: a box of the picture as a sixel image drawn at its cell. Boxes are widened to whole
// cells, since a sixel image starts at the top-left of the cursor's cell; colours are
// registers, runs of a repeated sixel are run-length coded, and pixels of a band below the box
// are left transparent so the cells below keep what they show. Sixel has no scaling of its own:
// a picture shown at a scale is sent pixel-replicated, which the run-length coding keeps cheap
// along the rows.
//
// A terminal keeps every sixel image as its own graphic, and may keep only so many (xterm recycles
// its oldest): once the whole picture under a stack of changed boxes is gone, a redraw of the
// screen (scrolling it into the history) shows holes and stray boxes. So a picture left for good
// with boxes on it is drawn whole once more.
class SixelEncoder final : public PixelEncoder {
public:
    // `limit`: the largest sixel image the terminal shows whole, as it answered when asked.
    explicit SixelEncoder(ImageLimit limit = {}) : limit_(limit) {}

    // A terminal that does not say is taken to be xterm with its default maxGraphicSize: xterm
    // drops a larger image whole, and not every xterm answers the question.
    static constexpr ImageLimit UNTOLD_LIMIT{1000, 1000};
    ImageLimit largestImage() const override {
        return limit_.width > 0 && limit_.height > 0 ? limit_ : UNTOLD_LIMIT;
    }
    std::string draw(const PixelImage& picture, const draw::Box& area, const PixelLayout& layout,
                     bool whole) override;
    std::string settle(const PixelImage& picture, const PixelLayout& layout) override;
    void startAfresh() override { boxesOnWhole_ = false; }

private:
    ImageLimit limit_;
    bool boxesOnWhole_ = false;
};

// The box widened to whole cells, cut to the picture.
draw::Box alignToCells(const draw::Box& area, const PixelLayout& layout);

// The sixel data of a screen box of the picture shown at `scale`: raster attributes, registers,
// bands; no DCS or ST.
std::string sixelData(const PixelImage& picture, const draw::Box& area, int scale = 1);

}  // namespace tsubahaki::display
