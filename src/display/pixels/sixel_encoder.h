#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/pixels/cell_kept_images.h"
#include "display/pixels/colour_table.h"
#include "display/pixels/pixel_encoder.h"

namespace tsubahaki::display {

// The picture's own colours as sixel colour registers: the first colour met is register 0, the
// next register 1, and so on. More than MAX_REGISTERS colours (a scaled picture can have them)
// are quantised to a 6x7x6 cube. Each image pixel's register is looked up once, when the palette
// is made.
class SixelPalette {
public:
    static constexpr std::size_t MAX_REGISTERS = ColourTable::CAPACITY;

    // The palette of the screen box `area` of a picture shown at `scale`.
    SixelPalette(const PixelImage& picture, const draw::Box& area, int scale = 1);

    // The register that shows a colour of the picture's box (or, quantised, any colour).
    int registerOf(draw::Colour colour) const;
    // The register that shows image pixel (x, y) of the box.
    int registerAt(int x, int y) const {
        return registers_[static_cast<std::size_t>(y - box_.top) * static_cast<std::size_t>(box_.width()) +
                          static_cast<std::size_t>(x - box_.left)];
    }
    // The register definitions, in percentages as sixel wants them ("#0;2;100;0;0...").
    std::string definitions() const;

private:
    // Numbers the box's colours as they are met; false when they are more than the registers.
    bool numberColours(const PixelImage& picture);
    void quantise(const PixelImage& picture);

    draw::Box box_;  // image pixels
    bool quantised_ = false;
    std::vector<draw::Colour> colours_;  // by register
    ColourTable numbers_;
    std::vector<std::uint8_t> registers_;  // by image pixel of the box, row by row
};

// Sixel: each changed box of the picture as a sixel image drawn at its cell, boxes close
// together as one where that costs less (IMAGE_COST). Boxes are widened to whole cells, since a
// sixel image starts at the top-left of the cursor's cell, and then down to whole bands of six
// rows of the picture: Konsole draws an image's last band whole, the rows below its height in
// colour register 0, and takes the pixels a sixel leaves unset for register 0 too, so every pixel
// of every band is the picture's own. The picture's height is a whole number of bands (see
// heightStep). Such an image still ends inside its last cell row, and Konsole drops an older image
// once newer ones cover its cells: the pixels that leaves painted by no newer image are drawn
// again (see CellKeptImages). Colours are registers, each band its commonest colour laid over all
// of it and the others drawn over that, runs of a repeated sixel are run-length coded. Sixel has
// no scaling of its own: a picture shown at a scale is sent pixel-replicated, which the
// run-length coding keeps cheap along the rows.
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
    static constexpr int BAND_HEIGHT = 6;
    int heightStep() const override { return BAND_HEIGHT; }
    // One image's fixed cost in screen pixels: its cursor moves, header and register definitions
    // (about 100 bytes) weigh about what this many pixels of the game's pictures weigh as sixels.
    static constexpr std::int64_t IMAGE_COST = 2048;

    std::string draw(const PixelImage& picture, const std::vector<draw::Box>& areas, const PixelLayout& layout,
                     bool whole) override;
    std::string settle(const PixelImage& picture, const PixelLayout& layout) override;
    void startAfresh() override {
        boxesOnWhole_ = false;
        kept_.clear();
    }

private:
    // One sixel image of a box of whole cells, drawn at its cell.
    static std::string image(const PixelImage& picture, const draw::Box& box, const PixelLayout& layout);
    // The box grown over the pixels it would leave bare where one larger image costs less than
    // drawing them again on their own: their box unless joining is not worth it.
    draw::Box grownOverBare(draw::Box box, const PixelLayout& layout) const;

    ImageLimit limit_;
    bool boxesOnWhole_ = false;
    CellKeptImages kept_;
};

// The box widened to whole cells, cut to the picture.
draw::Box alignToCells(const draw::Box& area, const PixelLayout& layout);
// A box of whole cells made whole bands of six rows: its bottom moved down, or, where that would
// pass the picture's bottom, its top moved up cell by cell until the rows down to the picture's
// bottom are whole bands (at the picture's top at the latest, the picture being whole bands).
draw::Box alignToBands(const draw::Box& cells, const PixelLayout& layout);

// The sixel data of a screen box of the picture shown at `scale`: raster attributes, registers,
// bands; no DCS or ST.
std::string sixelData(const PixelImage& picture, const draw::Box& area, int scale = 1);

}  // namespace tsubahaki::display
