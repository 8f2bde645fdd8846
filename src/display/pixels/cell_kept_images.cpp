#include "display/pixels/cell_kept_images.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tsubahaki::display {
namespace {

// The cells a box of screen pixels reaches, counted from the picture's top-left cell.
draw::Box cellsOf(const draw::Box& pixels, const PixelLayout& layout) {
    const int cw = layout.cellWidth;
    const int ch = layout.cellHeight;
    return {pixels.left / cw, pixels.top / ch, (pixels.right + cw - 1) / cw, (pixels.bottom + ch - 1) / ch};
}

// The first and past the last pixel of [from, to) that none of a row's stretches [left, right)
// holds; an empty stretch where they hold all of it.
std::pair<int, int> uncovered(std::vector<std::pair<int, int>>& spans, int from, int to) {
    std::sort(spans.begin(), spans.end());
    int first = to, last = from;
    int at = from;
    for (const auto& [left, right] : spans) {
        if (left > at && at < to) first = std::min(first, at), last = std::min(left, to);
        at = std::max(at, right);
    }
    if (at < to) first = std::min(first, at), last = to;
    return {first, last};
}

}  // namespace

std::vector<draw::Box> CellKeptImages::add(const draw::Box& pixels, const PixelLayout& layout) {
    images_.push_back({pixels, cellsOf(pixels, layout)});
    const std::vector<bool> dropped = coveredByNewer(layout);
    std::vector<draw::Box> bare;
    for (std::size_t i = 0; i < images_.size(); ++i) {
        if (!dropped[i]) continue;
        const draw::Box box = barePixels(i, dropped);
        if (!box.isEmpty()) bare.push_back(box);
    }
    std::size_t next = 0;
    std::erase_if(images_, [&](const Kept&) { return dropped[next++]; });
    return bare;
}

std::vector<draw::Box> CellKeptImages::bareAfter(const draw::Box& pixels, const PixelLayout& layout) const {
    CellKeptImages trial = *this;
    return trial.add(pixels, layout);
}

std::vector<bool> CellKeptImages::coveredByNewer(const PixelLayout& layout) const {
    const auto columns = static_cast<std::ptrdiff_t>(layout.columns);
    std::vector<std::uint8_t> covered(static_cast<std::size_t>(columns * layout.rows));
    const auto rowOf = [&](const draw::Box& cells, int row) { return covered.begin() + row * columns + cells.left; };
    std::vector<bool> dropped(images_.size());
    for (std::size_t i = images_.size(); i-- > 0;) {
        const draw::Box& cells = images_[i].cells;
        bool all = true;
        for (int row = cells.top; row < cells.bottom && all; ++row) {
            all = std::find(rowOf(cells, row), rowOf(cells, row) + cells.width(), 0) == rowOf(cells, row) + cells.width();
        }
        dropped[i] = all;
        if (all) continue;
        for (int row = cells.top; row < cells.bottom; ++row) std::fill_n(rowOf(cells, row), cells.width(), 1);
    }
    return dropped;
}

draw::Box CellKeptImages::barePixels(std::size_t index, const std::vector<bool>& dropped) const {
    const draw::Box& own = images_[index].pixels;
    std::vector<draw::Box> over;
    for (std::size_t j = index + 1; j < images_.size(); ++j) {
        if (!dropped[j] && draw::intersects(images_[j].pixels, own)) over.push_back(images_[j].pixels);
    }
    draw::Box bare;
    std::vector<std::pair<int, int>> spans;
    for (int y = own.top; y < own.bottom; ++y) {
        spans.clear();
        for (const draw::Box& box : over) {
            if (y >= box.top && y < box.bottom) spans.emplace_back(box.left, box.right);
        }
        const auto [left, right] = uncovered(spans, own.left, own.right);
        if (left < right) bare = draw::unite(bare, {left, y, right, y + 1});
    }
    return bare;
}

}  // namespace tsubahaki::display
