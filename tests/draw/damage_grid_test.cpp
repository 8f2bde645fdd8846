// The raster notes the blocks its painting changes, so that displays need not compare pictures:
// a change it failed to note would stay on the screen for good.
#include "draw/damage_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "draw/raster_surface.h"

namespace tsubahaki::draw {
namespace {

constexpr Colour BLACK = rgb(0, 0, 0);
constexpr Colour RED = rgb(255, 0, 0);

constexpr int SIZE = DamageGrid::BLOCK_SIZE;

// The blocks holding a pixel that differs between two pictures of the same size.
std::vector<bool> blocksThatDiffer(const Bitmap& before, const Bitmap& after, const DamageGrid& grid) {
    std::vector<bool> differ(static_cast<std::size_t>(grid.blockColumns() * grid.blockRows()));
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                differ[static_cast<std::size_t>((y / SIZE) * grid.blockColumns() + x / SIZE)] = true;
            }
        }
    }
    return differ;
}

// Checks that every block with a changed pixel is noted as changed since `seen`; returns how many
// blocks are noted.
int checkNoChangeMissed(const Bitmap& before, const Bitmap& after, std::uint64_t seen, const std::string& what) {
    const DamageGrid& grid = *after.damage();
    const std::vector<bool> differ = blocksThatDiffer(before, after, grid);
    int noted = 0;
    for (int row = 0; row < grid.blockRows(); ++row) {
        for (int column = 0; column < grid.blockColumns(); ++column) {
            const bool changed = grid.changedSince(column, row, seen);
            noted += changed ? 1 : 0;
            if (differ[static_cast<std::size_t>(row * grid.blockColumns() + column)]) {
                EXPECT_TRUE(changed) << what << ": block " << column << "," << row << " changed unnoted";
                EXPECT_TRUE(grid.rowChangedSince(row, seen)) << what << ": its row of blocks too";
            }
        }
    }
    return noted;
}

using Painting = std::function<void(RasterSurface&)>;

// Every way the game paints, with tools and places drawn at random, checked one by one against
// a whole comparison of the pictures.
TEST(DamageGridTest, EveryPaintingNotesEveryBlockItChanged) {
    std::mt19937 random(7);
    const auto at = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const std::vector<std::pair<std::string, Painting>> paintings = {
        {"rectangle", [&](RasterSurface& s) { s.rectangle(at(-20, 880), at(-20, 680), at(-20, 920), at(-20, 720)); }},
        {"ellipse", [&](RasterSurface& s) { s.ellipse(at(-20, 880), at(-20, 680), at(-20, 920), at(-20, 720)); }},
        {"line",
         [&](RasterSurface& s) {
             s.moveToEx(at(-20, 920), at(-20, 720));
             s.lineTo(at(-20, 920), at(-20, 720));
         }},
        {"flood fill", [&](RasterSurface& s) { s.extFloodFill(at(0, 899), at(0, 699), BLACK); }},
        {"text", [&](RasterSurface& s) { s.textOutA(at(-10, 890), at(-10, 690), "Score 10"); }},
    };
    RasterSurface surface;
    std::vector<Tool> tools = {surface.createPen(RED), surface.createSolidBrush(rgb(0, 128, 255)),
                               surface.createPen(BLACK), surface.createSolidBrush(rgb(255, 255, 255))};
    for (int round = 0; round < 60; ++round) {
        const auto& [what, paint] = paintings[static_cast<std::size_t>(round) % paintings.size()];
        surface.selectObject(tools[static_cast<std::size_t>(at(0, 3))]);
        const Bitmap before = surface.bitmap();
        const std::uint64_t seen = surface.bitmap().damage()->latest();
        paint(surface);
        checkNoChangeMissed(before, surface.bitmap(), seen, what + " in round " + std::to_string(round));
    }
}

// A figure painted again where it stands, as the game paints every tick, notes nothing.
TEST(DamageGridTest, AFigurePaintedAgainWhereItStandsNotesNothing) {
    const std::vector<std::pair<std::string, Painting>> figures = {
        {"rectangle", [](RasterSurface& s) { s.rectangle(100, 100, 180, 150); }},
        {"ellipse", [](RasterSurface& s) { s.ellipse(300, 200, 360, 260); }},
        {"line",
         [](RasterSurface& s) {
             s.moveToEx(10, 10);
             s.lineTo(200, 90);
         }},
        {"flood fill", [](RasterSurface& s) { s.extFloodFill(120, 120, BLACK); }},
    };
    for (const auto& [what, paint] : figures) {
        SCOPED_TRACE(what);
        RasterSurface surface;
        surface.rectangle(100, 100, 180, 150);
        surface.selectObject(surface.createSolidBrush(RED));
        paint(surface);
        const std::uint64_t seen = surface.bitmap().damage()->latest();
        paint(surface);
        EXPECT_EQ(surface.bitmap().damage()->latest(), seen);
    }
}

TEST(DamageGridTest, ARowsStretchMarksTheBlocksItSpansAndItsRow) {
    DamageGrid grid(40, 20);  // 5 x 3 blocks, the last row partial
    EXPECT_EQ(grid.blockColumns(), 5);
    EXPECT_EQ(grid.blockRows(), 3);
    grid.markRow(17, 7, 17);  // columns 7..16: blocks 0, 1 and 2 of row 2
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(grid.changedSince(column, 2, 0), column <= 2) << "block " << column;
        EXPECT_FALSE(grid.changedSince(column, 1, 0));
    }
    EXPECT_TRUE(grid.rowChangedSince(2, 0));
    EXPECT_FALSE(grid.rowChangedSince(0, 0));
    EXPECT_FALSE(grid.changedSince(0, 2, grid.latest())) << "nothing since the latest";
}

}  // namespace
}  // namespace tsubahaki::draw
