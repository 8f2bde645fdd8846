#include "web/page_presenter.h"

#include "draw/picture_region.h"

namespace tsubahaki::web {

void pictureRgba(const draw::Bitmap& bitmap, const draw::Box& region, std::vector<std::uint8_t>& rgba) {
    rgba.resize(static_cast<std::size_t>(region.width()) * static_cast<std::size_t>(region.height()) * 4);
    std::uint8_t* out = rgba.data();
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const draw::Colour colour = bitmap.pixel(x, y);
            *out++ = static_cast<std::uint8_t>(colour.red());
            *out++ = static_cast<std::uint8_t>(colour.green());
            *out++ = static_cast<std::uint8_t>(colour.blue());
            *out++ = 0xFF;
        }
    }
}

void PagePresenter::aboutToWait(timing::Wait wait) {
    show();
    if (wait == timing::Wait::Key) page_.keepRanking();
}

void PagePresenter::show() {
    // Before the first drawing there is no picture yet.
    if (raster_.paintCount() == 0 || (shown_ && raster_.paintCount() == shownPaintCount_)) return;
    pictureRgba(raster_.bitmap(), draw::PICTURE_REGION, rgba_);
    page_.showPicture(rgba_, draw::PICTURE_REGION.width(), draw::PICTURE_REGION.height());
    shown_ = true;
    shownPaintCount_ = raster_.paintCount();
}

}  // namespace tsubahaki::web
