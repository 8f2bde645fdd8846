#include "display/pixels/pixel_picture.h"

#include <algorithm>
#include <utility>

#include "display/core/raster_sample.h"

namespace tsubahaki::display {
namespace {

// Below this the picture is too small to play on.
constexpr int MIN_PICTURE_WIDTH = 84;

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

// The largest picture with the region's aspect that fits, never larger than the region.
std::pair<long, long> fittedSize(long availableWidth, long availableHeight, long regionWidth, long regionHeight) {
    if (regionWidth <= availableWidth && regionHeight <= availableHeight) return {regionWidth, regionHeight};
    if (availableWidth * regionHeight <= availableHeight * regionWidth) {
        return {availableWidth, availableWidth * regionHeight / regionWidth};
    }
    return {availableHeight * regionWidth / regionHeight, availableHeight};
}

}  // namespace

PixelLayout pixelLayoutFor(terminal::CellGeometry window, const draw::Box& region, ImageLimit limit, int heightStep) {
    if (window.cellWidth <= 0 || window.cellHeight <= 0 || window.columns <= 0 || window.rows <= 1) return {};
    if (window.cellWidth > LARGEST_CELL_PIXELS || window.cellHeight > LARGEST_CELL_PIXELS) return {};
    // A window larger than one cell per pixel of the region (and the cursor's line) is taken
    // for one of that size: its top-left holds the picture as it would there.
    window.columns = std::min(window.columns, region.width());
    window.rows = std::min(window.rows, region.height() + 1);
    long availableWidth = static_cast<long>(window.columns) * window.cellWidth;
    long availableHeight = static_cast<long>(window.rows - 1) * window.cellHeight;
    if (limit.width > 0) availableWidth = std::min<long>(availableWidth, limit.width);
    if (limit.height > 0) availableHeight = std::min<long>(availableHeight, limit.height);
    const long regionWidth = region.width();
    const long regionHeight = region.height();
    const long scale = std::max(1L, std::min(availableWidth / regionWidth, availableHeight / regionHeight));
    auto [width, height] = fittedSize(availableWidth, availableHeight, regionWidth, regionHeight);
    if (scale > 1) {
        width = regionWidth * scale;
        height = regionHeight * scale;
    } else if (height < regionHeight) {
        height -= height % heightStep;
    }
    if (width < MIN_PICTURE_WIDTH || height <= 0) return {};
    PixelLayout layout{static_cast<int>(width), static_cast<int>(height), 0, 0, window.cellWidth, window.cellHeight,
                       static_cast<int>(scale)};
    layout.columns = ceilDiv(layout.width, window.cellWidth);
    layout.rows = ceilDiv(layout.height, window.cellHeight);
    return layout;
}

draw::Box imageBoxOf(const draw::Box& shown, int scale) {
    return {shown.left / scale, shown.top / scale, ceilDiv(shown.right, scale), ceilDiv(shown.bottom, scale)};
}

ScaledPicture::ScaledPicture(const draw::Box& region, int width, int height, int scale)
    : region_(region), scale_(scale), image_(width / scale, height / scale, draw::Colour{}) {}

bool ScaledPicture::fits(const PixelLayout& layout) const {
    return scale_ == layout.scale && image_.width() * scale_ == layout.width && image_.height() * scale_ == layout.height;
}

ScaledPicture::Span ScaledPicture::copyRow(const draw::Bitmap& bitmap, int y, int left, int right) {
    const int rasterY = region_.top + y;
    const int rasterLeft = region_.left + left;
    const int rasterRight = region_.left + right;
    draw::Colour* kept = &image_.pixel(left, y);
    if (bitmap.contains(rasterLeft, rasterY) && bitmap.contains(rasterRight - 1, rasterY)) {
        const draw::Colour* now = bitmap.pixels().data() + bitmap.index(rasterLeft, rasterY);
        const int width = right - left;
        const int first = static_cast<int>(std::mismatch(now, now + width, kept).first - now);
        if (first == width) return {};
        int last = width;
        while (now[last - 1] == kept[last - 1]) --last;
        std::copy(now + first, now + last, kept + first);
        return {left + first, left + last};
    }
    // Only a region reaching past the raster: what lies off it is the colour around it.
    Span changed;
    for (int x = left; x < right; ++x, ++kept) {
        const draw::Colour now = sampleRaster(bitmap, region_.left + x, rasterY);
        if (*kept == now) continue;
        *kept = now;
        changed = changed.isEmpty() ? Span{x, x + 1} : Span{changed.left, x + 1};
    }
    return changed;
}

void ScaledPicture::renderPixel(const draw::Bitmap& bitmap, int x, int y) {
    const long w = region_.width();
    const long h = region_.height();
    const int left = static_cast<int>(x * w / image_.width());
    const int right = std::max(left + 1, static_cast<int>((x + 1) * w / image_.width()));
    const int top = static_cast<int>(y * h / image_.height());
    const int bottom = std::max(top + 1, static_cast<int>((y + 1) * h / image_.height()));
    unsigned long red = 0, green = 0, blue = 0;
    for (int sy = top; sy < bottom; ++sy) {
        for (int sx = left; sx < right; ++sx) {
            const draw::Colour c = sampleRaster(bitmap, region_.left + sx, region_.top + sy);
            red += static_cast<unsigned long>(c.red());
            green += static_cast<unsigned long>(c.green());
            blue += static_cast<unsigned long>(c.blue());
        }
    }
    const auto count = static_cast<unsigned long>((right - left) * (bottom - top));
    const auto rounded = [count](unsigned long sum) { return static_cast<int>((sum + count / 2) / count); };
    image_.pixel(x, y) = draw::rgb(rounded(red), rounded(green), rounded(blue));
}

draw::Box ScaledPicture::imageBoxReached(const draw::Box& changed) const {
    const long w = region_.width();
    const long h = region_.height();
    const long left = std::clamp(changed.left - region_.left, 0, region_.width());
    const long right = std::clamp(changed.right - region_.left, 0, region_.width());
    const long top = std::clamp(changed.top - region_.top, 0, region_.height());
    const long bottom = std::clamp(changed.bottom - region_.top, 0, region_.height());
    if (left >= right || top >= bottom) return {};
    return {static_cast<int>(left * image_.width() / w), static_cast<int>(top * image_.height() / h),
            static_cast<int>((right * image_.width() + w - 1) / w),
            static_cast<int>((bottom * image_.height() + h - 1) / h)};
}

draw::Box ScaledPicture::copyRows(const draw::Bitmap& bitmap, const draw::Box& target) {
    draw::Box copied;
    for (int y = target.top; y < target.bottom; ++y) {
        const Span row = copyRow(bitmap, y, target.left, target.right);
        if (!row.isEmpty()) copied = draw::unite(copied, {row.left, y, row.right, y + 1});
    }
    return copied;
}

draw::Box ScaledPicture::update(const draw::Bitmap& bitmap, const draw::Box& changed) {
    const draw::Box target = imageBoxReached(changed);
    if (target.isEmpty()) return {};
    draw::Box redrawn = target;
    if (image_.width() == region_.width() && image_.height() == region_.height()) {
        redrawn = copyRows(bitmap, target);
    } else {
        for (int y = target.top; y < target.bottom; ++y) {
            for (int x = target.left; x < target.right; ++x) renderPixel(bitmap, x, y);
        }
    }
    return {redrawn.left * scale_, redrawn.top * scale_, redrawn.right * scale_, redrawn.bottom * scale_};
}

std::vector<draw::Box> ScaledPicture::update(const draw::Bitmap& bitmap, const std::vector<draw::Box>& changed) {
    std::vector<draw::Box> shown;
    shown.reserve(changed.size());
    for (const draw::Box& box : changed) {
        const draw::Box screen = update(bitmap, box);
        if (!screen.isEmpty()) shown.push_back(screen);
    }
    return shown;
}

}  // namespace tsubahaki::display
