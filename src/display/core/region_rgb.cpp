#include "display/core/region_rgb.h"

namespace tsubahaki::display {

std::vector<std::uint8_t> regionRgb(const draw::Bitmap& bitmap, const draw::Box& region) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(region.width()) * static_cast<std::size_t>(region.height()) * 3);
    std::uint8_t* out = bytes.data();
    for (int y = region.top; y < region.bottom; ++y) {
        const draw::Colour* row = bitmap.pixels().data() + bitmap.index(region.left, y);
        for (int x = 0; x < region.width(); ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(row[x].red());
            out[1] = static_cast<std::uint8_t>(row[x].green());
            out[2] = static_cast<std::uint8_t>(row[x].blue());
        }
    }
    return bytes;
}

}  // namespace tsubahaki::display
