#include "display/pixels/region_rgb.h"

namespace tsubahaki::display {

std::vector<std::uint8_t> regionRgb(const draw::Bitmap& bitmap, const draw::Box& region) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(region.width()) * static_cast<std::size_t>(region.height()) * 3);
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const draw::Colour colour = bitmap.pixel(x, y);
            bytes.push_back(static_cast<std::uint8_t>(draw::redOf(colour)));
            bytes.push_back(static_cast<std::uint8_t>(draw::greenOf(colour)));
            bytes.push_back(static_cast<std::uint8_t>(draw::blueOf(colour)));
        }
    }
    return bytes;
}

}  // namespace tsubahaki::display
