// How close each cell pattern keeps the picture to the raster, on the frames of a shift in which
// the worker walks and spits, at 175 x 63 cells and in an 80 x 24 terminal.
//
// What a pattern shows is decoded as the terminal draws it: each picture cell's sub-pixels in its
// two colours as its mask says. All patterns are compared on one grid, two columns by six rows a
// cell, on which every pattern's sub-pixels are whole (half blocks 2 x 3 grid pixels each,
// quadrants 1 x 3, sextants 1 x 2), against the raster scaled to that grid by plain averages:
//   - mean error: the channels' mean absolute difference over the grid pixels, 0..255;
//   - outlines kept: of the raster's one-pixel outline pixels (dark, and clearly darker than both
//     neighbours across the line), the share whose place in the decoded picture is still dark.
// Cells holding text characters count in neither: they are characters, not pixels.
//
//   tsubahaki_cell_quality [--every N] [--check]
// --every N samples every Nth tick of the shift (3 by default). --check exits with status 1
// unless quadrants and sextants each come closer than half blocks at both sizes and keep as many
// outlines, give or take one in a hundred.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench_platform.h"
#include "display/cells/cell_fit.h"
#include "display/cells/cell_frame.h"
#include "display/cells/cell_pattern.h"
#include "display/cells/ink.h"
#include "display/cells/pattern_shape.h"
#include "display/cells/picture_frame.h"
#include "display/core/picture_size.h"
#include "display/core/raster_sample.h"
#include "game/shift_loop.h"

namespace {

using namespace tsubahaki;

// The common grid: two columns by six rows of grid pixels a cell.
constexpr int GRID_ACROSS = 2;
constexpr int GRID_DOWN = 6;

struct Grid {
    int width;   // grid pixels across the picture
    int height;  // grid pixels down it
    draw::Box region;

    std::vector<int> columnOfX;  // the grid column of each raster column of the region
    std::vector<int> rowOfY;

    explicit Grid(display::PictureSize size, const draw::Box& area = display::PICTURE_REGION)
        : width(size.columns * GRID_ACROSS), height(size.rows * GRID_DOWN), region(area) {
        for (int i = 0; i < width; ++i) columnOfX.resize(static_cast<std::size_t>(left(i + 1) - region.left), i);
        for (int j = 0; j < height; ++j) rowOfY.resize(static_cast<std::size_t>(top(j + 1) - region.top), j);
    }

    // Raster columns [left(i), left(i + 1)) make grid column i, as the scaler cuts a region; rows
    // likewise.
    int left(int i) const { return region.left + static_cast<int>(std::int64_t{region.width()} * i / width); }
    int top(int j) const { return region.top + static_cast<int>(std::int64_t{region.height()} * j / height); }
    // The grid pixel a raster pixel of the region falls in.
    int columnOf(int x) const { return columnOfX[static_cast<std::size_t>(x - region.left)]; }
    int rowOf(int y) const { return rowOfY[static_cast<std::size_t>(y - region.top)]; }
    std::size_t index(int i, int j) const { return static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i); }
};

// The raster scaled to the grid: each grid pixel the plain average of the raster pixels it covers,
// and whether any of them is dark.
struct ScaledRaster {
    std::vector<draw::Colour> colours;
    std::vector<std::uint8_t> holdsDark;
};

ScaledRaster scaledRaster(const draw::Bitmap& bitmap, const Grid& grid) {
    const std::size_t count = static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height);
    ScaledRaster scaled{std::vector<draw::Colour>(count), std::vector<std::uint8_t>(count)};
    for (int j = 0; j < grid.height; ++j) {
        for (int i = 0; i < grid.width; ++i) {
            int r = 0, g = 0, b = 0, n = 0;
            bool dark = false;
            for (int y = grid.top(j); y < std::max(grid.top(j + 1), grid.top(j) + 1); ++y) {
                for (int x = grid.left(i); x < std::max(grid.left(i + 1), grid.left(i) + 1); ++x) {
                    const draw::Colour c = display::sampleRaster(bitmap, x, y);
                    r += c.red(), g += c.green(), b += c.blue(), ++n;
                    dark = dark || display::lumaOf(c) <= display::INK_LUMA;
                }
            }
            scaled.colours[grid.index(i, j)] = draw::rgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
            scaled.holdsDark[grid.index(i, j)] = dark;
        }
    }
    return scaled;
}

// What the terminal shows of a frame on the grid, and which grid pixels are picture at all.
struct Decoded {
    std::vector<draw::Colour> colours;
    std::vector<std::uint8_t> picture;
};

Decoded decode(const display::CellFrame& frame, display::CellPattern pattern, const Grid& grid) {
    const display::PatternShape shape = display::shapeOf(pattern);
    Decoded shown{std::vector<draw::Colour>(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height)),
                  std::vector<std::uint8_t>(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height))};
    for (int j = 0; j < grid.height; ++j) {
        for (int i = 0; i < grid.width; ++i) {
            const display::Cell& cell = frame.at(i / GRID_ACROSS, j / GRID_DOWN);
            const int across = (i % GRID_ACROSS) * shape.across / GRID_ACROSS;
            const int down = (j % GRID_DOWN) * shape.down / GRID_DOWN;
            const bool inMask = (cell.mask >> (down * shape.across + across) & 1U) != 0;
            shown.colours[grid.index(i, j)] = inMask ? cell.top : cell.bottom;
            shown.picture[grid.index(i, j)] = cell.kind == display::CellKind::Picture;
        }
    }
    return shown;
}

bool darkerThanBoth(const draw::Bitmap& bitmap, int x, int y, int dx, int dy) {
    const int luma = display::lumaOf(display::sampleRaster(bitmap, x, y));
    return display::inkStandsOut(luma, display::lumaOf(display::sampleRaster(bitmap, x - dx, y - dy))) &&
           display::inkStandsOut(luma, display::lumaOf(display::sampleRaster(bitmap, x + dx, y + dy)));
}

// One-pixel outline pixels of the region: ink standing out from both neighbours across a line.
bool onOutline(const draw::Bitmap& bitmap, int x, int y) {
    return darkerThanBoth(bitmap, x, y, 1, 0) || darkerThanBoth(bitmap, x, y, 0, 1);
}

struct Tally {
    double errorSum = 0;
    std::int64_t gridPixels = 0;
    std::int64_t outlinePixels = 0;
    std::int64_t outlinesKept = 0;
    std::int64_t darkShown = 0;
    std::int64_t darkShownOnDark = 0;

    double meanError() const { return share(errorSum, gridPixels); }
    double keptShare() const { return share(static_cast<double>(outlinesKept), outlinePixels); }
    double darkOnDarkShare() const { return share(static_cast<double>(darkShownOnDark), darkShown); }
    static double share(double part, std::int64_t whole) { return whole ? part / static_cast<double>(whole) : 0; }
};

bool isDark(draw::Colour c) { return display::lumaOf(c) <= display::INK_LUMA; }

void compare(const draw::Bitmap& bitmap, const Grid& grid, const Decoded& shown, Tally& tally) {
    const ScaledRaster raster = scaledRaster(bitmap, grid);
    for (std::size_t k = 0; k < raster.colours.size(); ++k) {
        if (!shown.picture[k]) continue;
        const draw::Colour a = raster.colours[k], b = shown.colours[k];
        tally.errorSum += (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())) / 3.0;
        ++tally.gridPixels;
        if (isDark(b)) {
            ++tally.darkShown;
            tally.darkShownOnDark += raster.holdsDark[k];
        }
    }
    for (int y = grid.region.top; y < grid.region.bottom; ++y) {
        for (int x = grid.region.left; x < grid.region.right; ++x) {
            if (!onOutline(bitmap, x, y)) continue;
            const std::size_t k = grid.index(grid.columnOf(x), grid.rowOf(y));
            if (!shown.picture[k]) continue;
            ++tally.outlinePixels;
            tally.outlinesKept += isDark(shown.colours[k]);
        }
    }
}

// A finer pattern may lose a few outline pixels more where a vivid fill takes a cell's colour.
constexpr double OUTLINE_SLACK = 0.01;

constexpr display::CellPattern PATTERNS[] = {display::CellPattern::Half, display::CellPattern::Quadrant,
                                             display::CellPattern::Sextant};

struct Size {
    std::string_view name;
    display::PictureSize picture;
};

// Every pattern's tally over the sampled frames of one shift at one size.
std::vector<Tally> measure(display::PictureSize size, int every) {
    std::vector<Tally> tallies(std::size(PATTERNS));
    const Grid grid(size);
    bench::BenchGame game;
    while (game.state.tick < game::SHIFT_TICKS) {
        game.playWithKeys();
        if (game.state.tick % every != 0) continue;
        for (std::size_t p = 0; p < std::size(PATTERNS); ++p) {
            const display::CellFrame frame = display::renderPicture(game.raster, size, display::CellFitter(PATTERNS[p]));
            compare(game.raster.bitmap(), grid, decode(frame, PATTERNS[p], grid), tallies[p]);
        }
    }
    return tallies;
}

}  // namespace

int main(int argc, char** argv) {
    int every = 3;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--check") {
            check = true;
        } else if (argument == "--every" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            every = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--every N] [--check]\n", argv[0]);
            return 2;
        }
    }
    const Size sizes[] = {{"175x63", {175, 63}}, {"80x24", display::pictureSizeFor(80, 24)}};
    bool closer = true;
    std::printf("| terminal | pattern | mean error (0-255) | outlines kept | dark shown over dark |\n"
                "|---|---|---|---|---|\n");
    for (const Size& size : sizes) {
        const std::vector<Tally> tallies = measure(size.picture, every);
        for (std::size_t p = 0; p < tallies.size(); ++p) {
            std::printf("| %s | %s | %.2f | %.1f %% | %.1f %% |\n", std::string(size.name).c_str(),
                        std::string(display::cellPatternName(PATTERNS[p])).c_str(), tallies[p].meanError(),
                        100.0 * tallies[p].keptShare(), 100.0 * tallies[p].darkOnDarkShare());
            if (p > 0) {
                closer = closer && tallies[p].meanError() < tallies[0].meanError() &&
                         tallies[p].keptShare() >= tallies[0].keptShare() - OUTLINE_SLACK;
            }
        }
    }
    if (check && !closer) {
        std::fprintf(stderr, "a finer pattern shows the shift no closer than half blocks\n");
        return 1;
    }
    return 0;
}
