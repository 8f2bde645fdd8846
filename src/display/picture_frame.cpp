#include "display/picture_frame.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "console/cp932.h"

namespace tsubahaki::display {
namespace {

constexpr int MIN_COLUMNS = 16;
constexpr int MIN_ROWS = 4;
constexpr int TEXT_HEIGHT = 18;

// The raster columns [first, last) that output column i of n covers.
std::vector<int> spanStarts(int origin, int length, int n) {
    std::vector<int> starts(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        starts[static_cast<std::size_t>(i)] = origin + static_cast<int>(static_cast<std::int64_t>(length) * i / n);
    }
    return starts;
}

// Channel sums of the raster pixels in each column of a band of rows.
struct ColumnSums {
    std::vector<std::uint32_t> r, g, b;
    std::uint32_t rows = 0;

    void reset(std::size_t width) {
        r.assign(width, 0);
        g.assign(width, 0);
        b.assign(width, 0);
        rows = 0;
    }
};

std::uint8_t rounded(std::uint32_t sum, std::uint32_t count) { return static_cast<std::uint8_t>((sum + count / 2) / count); }

// One output row of pixels: column sums over the raster rows it covers, then a box per pixel.
// Pixels outside the raster count as white, the colour of the console around it.
void averageRow(const draw::Bitmap& bitmap, int top, int bottom, const std::vector<int>& xs, ColumnSums& sums,
                std::vector<Rgb>& out) {
    const int left = xs.front();
    const auto width = static_cast<std::size_t>(xs.back() - left);
    sums.reset(width);
    const int clipLeft = std::clamp(left, 0, bitmap.width());
    const int clipRight = std::clamp(xs.back(), 0, bitmap.width());
    const std::uint32_t white = 255;
    for (int y = top; y < bottom; ++y) {
        if (y < 0 || y >= bitmap.height() || clipLeft >= clipRight) {
            for (std::size_t x = 0; x < width; ++x) sums.r[x] += white, sums.g[x] += white, sums.b[x] += white;
            ++sums.rows;
            continue;
        }
        const draw::Colour* row = bitmap.pixels().data() + bitmap.index(clipLeft, y);
        const std::size_t offset = static_cast<std::size_t>(clipLeft - left);
        for (std::size_t x = 0; x < offset; ++x) sums.r[x] += white, sums.g[x] += white, sums.b[x] += white;
        const std::size_t inside = static_cast<std::size_t>(clipRight - clipLeft);
        for (std::size_t x = 0; x < inside; ++x) {
            const draw::Colour c = row[x];
            sums.r[offset + x] += c & 0xFF;
            sums.g[offset + x] += (c >> 8) & 0xFF;
            sums.b[offset + x] += (c >> 16) & 0xFF;
        }
        for (std::size_t x = offset + inside; x < width; ++x) sums.r[x] += white, sums.g[x] += white, sums.b[x] += white;
        ++sums.rows;
    }
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const auto from = static_cast<std::size_t>(xs[i] - left);
        const auto to = std::max(static_cast<std::size_t>(xs[i + 1] - left), from + 1);
        std::uint32_t r = 0, g = 0, b = 0;
        for (std::size_t x = from; x < to && x < width; ++x) r += sums.r[x], g += sums.g[x], b += sums.b[x];
        const std::uint32_t count = static_cast<std::uint32_t>(std::min(to, width) - from) * sums.rows;
        out[i] = count == 0 ? Rgb{255, 255, 255} : Rgb{rounded(r, count), rounded(g, count), rounded(b, count)};
    }
}

struct Placement {
    int column;
    int row;
    int width;
};

bool isFree(const std::vector<bool>& taken, const CellFrame& frame, int column, int row, int width) {
    for (int c = column; c < column + width; ++c) {
        if (taken[static_cast<std::size_t>(row * frame.columns() + c)]) return false;
    }
    return true;
}

// The wanted row if it is free, else the nearest free row below or above it.
int freeRowNear(const std::vector<bool>& taken, const CellFrame& frame, int column, int row, int width) {
    for (int distance = 0; distance < frame.rows(); ++distance) {
        for (const int candidate : {row + distance, row - distance}) {
            if (candidate >= 0 && candidate < frame.rows() && isFree(taken, frame, column, candidate, width)) {
                return candidate;
            }
        }
    }
    return -1;
}

// The characters of a code-page-932 text, each with its width in cells, split as the painter
// splits them, so a text takes the cells its glyph boxes cover.
std::vector<std::pair<std::uint16_t, int>> characters(std::string_view cp932) {
    std::vector<std::pair<std::uint16_t, int>> result;
    for (std::size_t i = 0; i < cp932.size();) {
        const console::Cp932Character character = console::cp932CharacterAt(cp932, i);
        const std::uint16_t code = console::showsAsItself(character) ? character.code : '?';
        result.emplace_back(code, static_cast<int>(character.length));
        i += character.length;
    }
    return result;
}

void writeText(CellFrame& frame, std::vector<bool>& taken, int column, int row, std::string_view cp932) {
    for (const auto& [code, width] : characters(cp932)) {
        if (column + width > frame.columns()) return;
        Cell& cell = frame.at(column, row);
        cell.kind = width == 2 ? CellKind::WideText : CellKind::Text;
        cell.code = code;
        if (width == 2) frame.at(column + 1, row) = Cell{{}, {}, CellKind::WideTail, 0};
        for (int c = column; c < column + width; ++c) taken[static_cast<std::size_t>(row * frame.columns() + c)] = true;
        column += width;
    }
}

}  // namespace

PictureSize pictureSizeFor(int terminalColumns, int terminalRows, const draw::Box& region) {
    const int usableRows = terminalRows - 1;
    if (terminalColumns < MIN_COLUMNS || usableRows < MIN_ROWS) return {};
    const std::int64_t maxPixelRows = 2LL * usableRows;
    std::int64_t columns = maxPixelRows * region.width() / region.height();
    columns = std::min<std::int64_t>(columns, terminalColumns);
    const std::int64_t pixelRows = (columns * region.height() + region.width() / 2) / region.width();
    const auto rows = static_cast<int>(std::min<std::int64_t>((pixelRows + 1) / 2, usableRows));
    return {static_cast<int>(columns), rows};
}

void scalePicture(const draw::Bitmap& bitmap, const draw::Box& region, CellFrame& frame) {
    const std::vector<int> xs = spanStarts(region.left, region.width(), frame.columns());
    const std::vector<int> ys = spanStarts(region.top, region.height(), frame.rows() * 2);
    ColumnSums columnSums;
    std::vector<Rgb> pixels(static_cast<std::size_t>(frame.columns()));
    for (int py = 0; py < frame.rows() * 2; ++py) {
        const int top = ys[static_cast<std::size_t>(py)];
        const int bottom = std::max(ys[static_cast<std::size_t>(py) + 1], top + 1);
        averageRow(bitmap, top, bottom, xs, columnSums, pixels);
        for (int c = 0; c < frame.columns(); ++c) {
            Cell& cell = frame.at(c, py / 2);
            (py % 2 == 0 ? cell.top : cell.bottom) = pixels[static_cast<std::size_t>(c)];
        }
    }
}

void placeTexts(std::span<const draw::TextRun> runs, const draw::Box& region, CellFrame& frame) {
    std::vector<bool> taken(static_cast<std::size_t>(frame.columns() * frame.rows()), false);
    for (const draw::TextRun& run : runs) {
        int width = 0;
        for (const auto& character : characters(run.cp932)) width += character.second;
        width = std::min(width, frame.columns());
        const auto scaledColumn = static_cast<int>(static_cast<std::int64_t>(run.x - region.left) * frame.columns() / region.width());
        const int column = std::clamp(scaledColumn, 0, frame.columns() - width);
        const int middle = run.y + TEXT_HEIGHT / 2 - region.top;
        const auto scaledRow = static_cast<int>(static_cast<std::int64_t>(middle) * frame.rows() / region.height());
        const int row = freeRowNear(taken, frame, column, std::clamp(scaledRow, 0, frame.rows() - 1), width);
        if (row >= 0) writeText(frame, taken, column, row, run.cp932);
    }
}

CellFrame renderPicture(const draw::RasterSurface& raster, PictureSize size, const draw::Box& region) {
    CellFrame frame(size.columns, size.rows);
    scalePicture(raster.bitmap(), region, frame);
    placeTexts(raster.textRuns(), region, frame);
    return frame;
}

}  // namespace tsubahaki::display
