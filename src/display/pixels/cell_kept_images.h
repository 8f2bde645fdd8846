#pragma once

#include <cstddef>
#include <vector>

#include "display/pixels/pixel_picture.h"
#include "draw/box.h"

namespace tsubahaki::display {

// The sixel images of a picture as a terminal that keeps them by their cells keeps them (Konsole
// 22.12): every image stands on the cells its pixels reach, and an older image is dropped once
// the cells of newer ones, together, cover all of its cells, whatever their pixels cover. An image
// of whole bands of six rows ends inside its last cell row, so some pixels of a dropped image may
// be painted by no newer one: there the terminal shows what lay under it, from an older picture.
// Those pixels are what a drawing must send again.
class CellKeptImages {
public:
    // The terminal keeps none of the picture's images (it is drawn whole next).
    void clear() { images_.clear(); }
    // A new image over the screen box `pixels` of a picture in `layout`'s cells: the boxes holding
    // the pixels of the images it drops that no newer image paints, one box for each such image.
    std::vector<draw::Box> add(const draw::Box& pixels, const PixelLayout& layout);
    // What add would give, the images kept as they are.
    std::vector<draw::Box> bareAfter(const draw::Box& pixels, const PixelLayout& layout) const;
    std::size_t size() const { return images_.size(); }

private:
    struct Kept {
        draw::Box pixels;
        draw::Box cells;
    };

    // Which images the newer ones cover by cells, newest first as the terminal looks.
    std::vector<bool> coveredByNewer(const PixelLayout& layout) const;
    // The box of the pixels of image `index` that no newer image left standing paints.
    draw::Box barePixels(std::size_t index, const std::vector<bool>& dropped) const;

    std::vector<Kept> images_;  // oldest first
};

}  // namespace tsubahaki::display
