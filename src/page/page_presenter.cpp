#include "page/page_presenter.h"

#include <bit>
#include <cstring>

#include "draw/picture_region.h"

namespace tsubahaki::page {

namespace {

constexpr std::uint32_t OPAQUE = 0xFF000000;

// A colour's word holds red, green and blue in its low bytes: in little-endian memory, with the
// alpha byte set, it is the RGBA pixel itself, so a row converts as a run of words.
void rowRgba(const draw::Colour* from, std::size_t count, std::uint8_t* out) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t pixel = from[i].colorref() | OPAQUE;
            std::memcpy(out + 4 * i, &pixel, sizeof pixel);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t bytes[] = {static_cast<std::uint8_t>(from[i].red()),
                                          static_cast<std::uint8_t>(from[i].green()),
                                          static_cast<std::uint8_t>(from[i].blue()), 0xFF};
            std::memcpy(out + 4 * i, bytes, sizeof bytes);
        }
    }
}

}  // namespace

void pictureRgba(const draw::Bitmap& bitmap, const draw::Box& region, std::vector<std::uint8_t>& rgba) {
    const auto width = static_cast<std::size_t>(region.width());
    rgba.resize(width * static_cast<std::size_t>(region.height()) * 4);
    for (int y = region.top; y < region.bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - region.top) * width * 4;
        rowRgba(&bitmap.pixels()[bitmap.index(region.left, y)], width, rgba.data() + row);
    }
}

void PagePresenter::aboutToWait(timing::Wait wait) {
    if (wait == timing::Wait::Pause) {
        page_.requestFrame();
        return;
    }
    show();
}

void PagePresenter::show() {
    // Before the first drawing there is no picture yet.
    if (raster_.paintCount() == 0 || (shown_ && raster_.paintCount() == shownPaintCount_)) return;
    pictureRgba(raster_.bitmap(), draw::PICTURE_REGION, rgba_);
    page_.showPicture(rgba_, draw::PICTURE_REGION.width(), draw::PICTURE_REGION.height());
    shown_ = true;
    shownPaintCount_ = raster_.paintCount();
}

}  // namespace tsubahaki::page
