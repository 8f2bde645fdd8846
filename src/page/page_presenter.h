#pragma once

#include <cstdint>
#include <vector>

#include "draw/raster_surface.h"
#include "page/page.h"
#include "timing/wait_listener.h"

namespace tsubahaki::page {

// Shows the picture on the page while the game waits, so every picture shown is a finished tick,
// and only when the raster changed since: at a key wait at once, in a pause when the page next
// draws a frame (a screen shows 60 of them a second, the game draws 100 ticks), which costs the
// tick nothing. A wait leaves the ranking alone: the ranking phase keeps its table in one step.
class PagePresenter final : public timing::WaitListener {
public:
    PagePresenter(const draw::RasterSurface& raster, Page& page) : raster_(raster), page_(page) {}

    void aboutToWait(timing::Wait wait) override;
    void stillWaiting(timing::Wait) override {}
    // Shows the picture as it stands, unless it is shown already.
    void show();

private:
    const draw::RasterSurface& raster_;
    Page& page_;
    std::vector<std::uint8_t> rgba_;
    std::uint64_t shownPaintCount_ = 0;
    bool shown_ = false;
};

// The shown region of the raster as RGBA bytes, row after row.
void pictureRgba(const draw::Bitmap& bitmap, const draw::Box& region, std::vector<std::uint8_t>& rgba);

}  // namespace tsubahaki::page
