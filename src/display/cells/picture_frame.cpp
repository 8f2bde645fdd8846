#include "display/cells/picture_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "display/cells/figure_cells.h"
#include "display/cells/ink.h"
#include "display/cells/text_layout.h"
#include "display/core/raster_sample.h"

namespace tsubahaki::display {
namespace {

constexpr int MIN_COLUMNS = 16;
constexpr int MIN_ROWS = 4;

// The raster columns [first, last) that output column i of n covers.
std::vector<int> spanStarts(int origin, int length, int n) {
    std::vector<int> starts(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        starts[static_cast<std::size_t>(i)] = origin + static_cast<int>(static_cast<std::int64_t>(length) * i / n);
    }
    return starts;
}

// Lighter than any ink: the darkest pixel before any was seen.
constexpr draw::Colour NO_INK = draw::rgb(255, 255, 255);

// Channel sums and the darkest pixel of each raster column over a band of rows.
struct ColumnSums {
    std::vector<std::uint32_t> r, g, b;
    std::vector<draw::Colour> darkest;
    std::vector<int> darkestLuma;
    std::uint32_t rows = 0;

    void reset(std::size_t width) {
        r.assign(width, 0);
        g.assign(width, 0);
        b.assign(width, 0);
        darkest.assign(width, NO_INK);
        darkestLuma.assign(width, lumaOf(NO_INK));
        rows = 0;
    }
    void add(std::size_t x, draw::Colour c) {
        r[x] += static_cast<std::uint32_t>(c.red());
        g[x] += static_cast<std::uint32_t>(c.green());
        b[x] += static_cast<std::uint32_t>(c.blue());
        const int luma = lumaOf(c);
        if (luma < darkestLuma[x]) darkestLuma[x] = luma, darkest[x] = c;
    }
};

int rounded(std::uint32_t sum, std::uint32_t count) { return static_cast<int>((sum + count / 2) / count); }

// The colour of one picture pixel: the average of its box, or the ink inside it.
draw::Colour boxColour(const ColumnSums& sums, std::size_t from, std::size_t to) {
    std::uint32_t r = 0, g = 0, b = 0;
    draw::Colour ink = NO_INK;
    int inkLuma = lumaOf(NO_INK);
    for (std::size_t x = from; x < to; ++x) {
        r += sums.r[x], g += sums.g[x], b += sums.b[x];
        if (sums.darkestLuma[x] < inkLuma) inkLuma = sums.darkestLuma[x], ink = sums.darkest[x];
    }
    const std::uint32_t count = static_cast<std::uint32_t>(to - from) * sums.rows;
    if (count == 0) return AROUND_RASTER;
    const draw::Colour average = draw::rgb(rounded(r, count), rounded(g, count), rounded(b, count));
    // A box of five or ten raster pixels holding ink clearly darker than its average takes the
    // ink's colour; a flat box, whose average is its own colour, keeps it exactly.
    if (inkStandsOut(inkLuma, lumaOf(average))) return ink;
    return average;
}

// The raster pixel at (x, y) as sampleRaster gives it, but without the texts the cells show as
// characters. The characters bring their
// own paper to the cells they stand on; in cells they are laid out afresh, so a text's raster box
// would otherwise leave a white patch where no character stands, over whatever lay beside it. A
// pixel under a box shows the nearest pixel above or below the boxes in its column instead: the
// field, the road, a border line running on through it.
struct Sampler {
    const draw::Bitmap& bitmap;
    std::span<const draw::Box> paper;

    draw::Colour at(int x, int y) const {
        if (!underPaper(x, y)) return sampleRaster(bitmap, x, y);
        for (int distance = 1;; ++distance) {
            if (!underPaper(x, y - distance)) return sampleRaster(bitmap, x, y - distance);
            if (!underPaper(x, y + distance)) return sampleRaster(bitmap, x, y + distance);
        }
    }

private:
    bool underPaper(int x, int y) const {
        return std::any_of(paper.begin(), paper.end(), [&](const draw::Box& box) { return box.contains(x, y); });
    }
};

// Output columns [first, last) of one row of pixels: column sums over the raster rows it covers,
// then a box per pixel. A box reaches one raster column past its start at least, never past the
// region's right edge. Pixels off the raster are what sampleRaster gives, added a stretch at a time.
void averageRow(const draw::Bitmap& bitmap, int top, int bottom, const std::vector<int>& xs, std::size_t first,
                std::size_t last, ColumnSums& sums, std::vector<draw::Colour>& out) {
    const int left = xs[first];
    const int right = std::min(std::max(xs[last], xs[last - 1] + 1), xs.back());
    const auto width = static_cast<std::size_t>(std::max(right - left, 0));
    sums.reset(width);
    const int clipLeft = std::clamp(left, 0, bitmap.width());
    const int clipRight = std::clamp(right, clipLeft, bitmap.width());
    for (int y = top; y < bottom; ++y) {
        if (y < 0 || y >= bitmap.height() || clipLeft >= clipRight) {
            for (std::size_t x = 0; x < width; ++x) sums.add(x, AROUND_RASTER);
            ++sums.rows;
            continue;
        }
        const draw::Colour* row = bitmap.pixels().data() + bitmap.index(clipLeft, y);
        const std::size_t offset = static_cast<std::size_t>(clipLeft - left);
        for (std::size_t x = 0; x < offset; ++x) sums.add(x, AROUND_RASTER);
        const std::size_t inside = static_cast<std::size_t>(clipRight - clipLeft);
        for (std::size_t x = 0; x < inside; ++x) sums.add(offset + x, row[x]);
        for (std::size_t x = offset + inside; x < width; ++x) sums.add(x, AROUND_RASTER);
        ++sums.rows;
    }
    for (std::size_t i = first; i < last; ++i) {
        const auto from = static_cast<std::size_t>(xs[i] - left);
        const auto to = std::min(std::max(static_cast<std::size_t>(xs[i + 1] - left), from + 1), width);
        out[i] = boxColour(sums, from, to);
    }
}

// One picture pixel computed on its own through a sampler.
draw::Colour samplePixel(const Sampler& sampler, int left, int top, int right, int bottom) {
    ColumnSums sums;
    sums.reset(static_cast<std::size_t>(right - left));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) sums.add(static_cast<std::size_t>(x - left), sampler.at(x, y));
        ++sums.rows;
    }
    return boxColour(sums, 0, static_cast<std::size_t>(right - left));
}

// Where each picture pixel's box lies on the raster.
struct PixelGrid {
    std::vector<int> xs;  // raster columns [xs[i], xs[i+1]) for output column i
    std::vector<int> ys;  // raster rows [ys[j], ys[j+1]) for output pixel row j

    PixelGrid(const draw::Box& region, const CellFrame& frame)
        : xs(spanStarts(region.left, region.width(), frame.pictureColumns())),
          ys(spanStarts(region.top, region.height(), frame.rows() * 2)) {}

    int right(std::size_t i) const { return std::max(xs[i + 1], xs[i] + 1); }
    int bottom(std::size_t j) const { return std::max(ys[j + 1], ys[j] + 1); }
};

draw::Colour& pixelOf(CellFrame& frame, int column, int pixelRow) {
    Cell& cell = frame.at(column, pixelRow / 2);
    return pixelRow % 2 == 0 ? cell.top : cell.bottom;
}

// Calls back with every run [first, last) of picture pixels in a row whose raster boxes meet a
// changed block, row by row.
template <typename RunVisitor>
void forEachChangedRun(const PixelGrid& grid, const ChangeMap& changes, RunVisitor&& visit) {
    const draw::Box& region = changes.region();
    const int size = changes.blockSize();
    const std::size_t columns = grid.xs.size() - 1;
    const auto blockOf = [&](int offset, int count) { return std::clamp(offset / size, 0, count - 1); };
    std::vector<int> firstBlock(columns), lastBlock(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        firstBlock[i] = blockOf(grid.xs[i] - region.left, changes.blockColumns());
        lastBlock[i] = blockOf(grid.right(i) - 1 - region.left, changes.blockColumns());
    }
    std::vector<std::uint8_t> changedColumns(static_cast<std::size_t>(changes.blockColumns()));
    for (std::size_t j = 0; j + 1 < grid.ys.size(); ++j) {
        const int fromRow = blockOf(grid.ys[j] - region.top, changes.blockRows());
        const int toRow = blockOf(grid.bottom(j) - 1 - region.top, changes.blockRows());
        bool any = false;
        for (int b = 0; b < changes.blockColumns(); ++b) {
            std::uint8_t changed = 0;
            for (int r = fromRow; r <= toRow; ++r) changed |= changes.changed(b, r) ? 1 : 0;
            changedColumns[static_cast<std::size_t>(b)] = changed;
            any = any || changed != 0;
        }
        if (!any) continue;
        const auto meets = [&](std::size_t i) {
            for (int b = firstBlock[i]; b <= lastBlock[i]; ++b) {
                if (changedColumns[static_cast<std::size_t>(b)] != 0) return true;
            }
            return false;
        };
        for (std::size_t i = 0; i < columns;) {
            if (!meets(i)) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < columns && meets(end)) ++end;
            visit(static_cast<int>(j), i, end);
            i = end;
        }
    }
}

bool meetsAny(const draw::Box& box, std::span<const draw::Box> paper) {
    return std::any_of(paper.begin(), paper.end(), [&](const draw::Box& p) {
        return box.left < p.right && p.left < box.right && box.top < p.bottom && p.top < box.bottom;
    });
}

std::vector<draw::Box> paperOf(std::span<const draw::TextRun> runs) {
    std::vector<draw::Box> paper;
    for (const draw::TextRun& run : runs) paper.push_back(run.box);
    return paper;
}

// A frame of the size with the picture's cells still blank of colour and the cells beside it blank.
CellFrame emptyFrame(PictureSize size) {
    return CellFrame(size.frameWidth(), size.rows, size.columns);
}

bool hasSize(const CellFrame& frame, PictureSize size) {
    return frame.columns() == size.frameWidth() && frame.rows() == size.rows && frame.pictureColumns() == size.columns;
}

bool sameTexts(std::span<const draw::TextRun> a, std::span<const draw::TextRun> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const draw::TextRun& x, const draw::TextRun& y) {
        return x.x == y.x && x.y == y.y && x.box == y.box && x.cp932 == y.cp932;
    });
}

}  // namespace

PictureSize pictureSizeFor(int terminalColumns, int terminalRows, const draw::Box& region) {
    // A window larger than one cell per pixel of the region (two pixel rows to a cell) shows no
    // more of it, only costs more: it is taken for one of that size, whose top-left the picture
    // and the texts beside it keep.
    terminalColumns = std::min(terminalColumns, region.width());
    terminalRows = std::min(terminalRows, (region.height() + 1) / 2 + 1);
    const int usableRows = terminalRows - 1;
    if (terminalColumns < MIN_COLUMNS || usableRows < MIN_ROWS) return {};
    const std::int64_t maxPixelRows = 2LL * usableRows;
    std::int64_t columns = maxPixelRows * region.width() / region.height();
    columns = std::min<std::int64_t>(columns, terminalColumns);
    const std::int64_t pixelRows = (columns * region.height() + region.width() / 2) / region.width();
    const auto rows = static_cast<int>(std::min<std::int64_t>((pixelRows + 1) / 2, usableRows));
    return {static_cast<int>(columns), rows, terminalColumns};
}

void scalePicture(const draw::Bitmap& bitmap, const draw::Box& region, CellFrame& frame) {
    const PixelGrid grid(region, frame);
    ColumnSums columnSums;
    std::vector<draw::Colour> pixels(static_cast<std::size_t>(frame.pictureColumns()));
    for (int py = 0; py < frame.rows() * 2; ++py) {
        const auto j = static_cast<std::size_t>(py);
        averageRow(bitmap, grid.ys[j], grid.bottom(j), grid.xs, 0, pixels.size(), columnSums, pixels);
        for (int c = 0; c < frame.pictureColumns(); ++c) pixelOf(frame, c, py) = pixels[static_cast<std::size_t>(c)];
    }
}

void rescaleChanged(const draw::Bitmap& bitmap, const ChangeMap& changes, CellFrame& frame) {
    const PixelGrid grid(changes.region(), frame);
    ColumnSums columnSums;
    std::vector<draw::Colour> pixels(static_cast<std::size_t>(frame.pictureColumns()));
    forEachChangedRun(grid, changes, [&](int py, std::size_t first, std::size_t last) {
        const auto j = static_cast<std::size_t>(py);
        averageRow(bitmap, grid.ys[j], grid.bottom(j), grid.xs, first, last, columnSums, pixels);
        for (std::size_t i = first; i < last; ++i) pixelOf(frame, static_cast<int>(i), py) = pixels[i];
    });
}

void clearTextBoxes(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs, const draw::Box& region,
                    CellFrame& frame) {
    if (runs.empty()) return;
    const std::vector<draw::Box> paper = paperOf(runs);
    const Sampler sampler{bitmap, paper};
    const PixelGrid grid(region, frame);
    for (int py = 0; py < frame.rows() * 2; ++py) {
        const auto j = static_cast<std::size_t>(py);
        for (int c = 0; c < frame.pictureColumns(); ++c) {
            const auto i = static_cast<std::size_t>(c);
            const draw::Box box{grid.xs[i], grid.ys[j], grid.right(i), grid.bottom(j)};
            if (meetsAny(box, paper)) pixelOf(frame, c, py) = samplePixel(sampler, box.left, box.top, box.right, box.bottom);
        }
    }
}

void placeTexts(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs, const draw::Box& region,
                CellFrame& frame) {
    if (runs.empty()) return;
    layOutTexts(runs, region, figureCells(bitmap, runs, region, frame), frame);
}

CellFrame renderPicture(const draw::RasterSurface& raster, PictureSize size, const draw::Box& region) {
    CellFrame frame = emptyFrame(size);
    scalePicture(raster.bitmap(), region, frame);
    clearTextBoxes(raster.bitmap(), raster.textRuns(), region, frame);
    placeTexts(raster.bitmap(), raster.textRuns(), region, frame);
    return frame;
}

const CellFrame& PictureRenderer::render(const draw::RasterSurface& raster, PictureSize size, const ChangeMap& changes) {
    const bool sameSize = hasSize(scaled_, size);
    if (!sameSize || changes.all()) {
        scaled_ = emptyFrame(size);
        scalePicture(raster.bitmap(), changes.region(), scaled_);
    } else {
        rescaleChanged(raster.bitmap(), changes, scaled_);
    }
    // Where texts stand depends on the figures around them, so any change near texts lays them out again.
    const bool textsMayMove = !raster.textRuns().empty() && changes.any();
    if (!sameSize || changes.all() || textsMayMove || !sameTexts(texts_, raster.textRuns())) {
        picture_ = scaled_;
        clearTextBoxes(raster.bitmap(), raster.textRuns(), changes.region(), picture_);
        placeTexts(raster.bitmap(), raster.textRuns(), changes.region(), picture_);
        texts_.assign(raster.textRuns().begin(), raster.textRuns().end());
    } else {
        repaintChanged(raster.bitmap(), changes);
    }
    return picture_;
}

// The texts stand where they stood: the changed pixels take their new scaled colour, or under a
// text's paper their colour without the glyphs. A double-width character's tail cell keeps no
// colour of its own.
void PictureRenderer::repaintChanged(const draw::Bitmap& bitmap, const ChangeMap& changes) {
    const PixelGrid grid(changes.region(), picture_);
    const std::vector<draw::Box> paper = paperOf(texts_);
    const Sampler sampler{bitmap, paper};
    forEachChangedRun(grid, changes, [&](int py, std::size_t first, std::size_t last) {
        const auto j = static_cast<std::size_t>(py);
        for (std::size_t i = first; i < last; ++i) {
            const int c = static_cast<int>(i);
            if (picture_.at(c, py / 2).kind == CellKind::WideTail) continue;
            const draw::Box box{grid.xs[i], grid.ys[j], grid.right(i), grid.bottom(j)};
            pixelOf(picture_, c, py) = meetsAny(box, paper) ? samplePixel(sampler, box.left, box.top, box.right, box.bottom)
                                                            : pixelOf(scaled_, c, py);
        }
    });
}

}  // namespace tsubahaki::display
