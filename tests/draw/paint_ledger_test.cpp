#include "draw/paint_ledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "draw/raster_surface.h"

namespace tsubahaki::draw {
namespace {

constexpr int T = PaintLedger::TILE_SIZE;

// A ledger of 4 x 3 tiles, watched from the start.
struct Ledger {
    Ledger() { ledger.closeRound(); }
    PaintLedger ledger{4 * T, 3 * T};
    // Each tile's answer since `round`, row by row: '#' may have changed, '.' cannot have.
    std::string changedSince(std::uint64_t round) const {
        std::string rows;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                rows += ledger.mayHaveChanged(Box{column * T, row * T, (column + 1) * T, (row + 1) * T}, round) ? '#' : '.';
            }
            rows += '\n';
        }
        return rows;
    }
};

TEST(PaintLedgerTest, WritesRepeatedAsTheyWereLastTimeChangeNothing) {
    Ledger l;
    l.ledger.note(Box{0, 0, 4 * T, 3 * T}, 1);  // the field
    l.ledger.note(Box{T, T, T + 4, T + 4}, 2);  // a figure
    const std::uint64_t first = l.ledger.closeRound();
    EXPECT_EQ(l.changedSince(0), "####\n####\n####\n") << "everything was written for the first time";
    l.ledger.note(Box{0, 0, 4 * T, 3 * T}, 1);
    l.ledger.note(Box{T, T, T + 4, T + 4}, 2);
    l.ledger.closeRound();
    EXPECT_EQ(l.changedSince(first), "....\n....\n....\n");
}

TEST(PaintLedgerTest, TheTilesWhoseWritesDifferMayHaveChanged) {
    using Writes = std::vector<std::pair<Box, std::uint64_t>>;
    const Box field{0, 0, 4 * T, 3 * T};
    const Box figure{T, T, T + 4, T + 4};
    struct Case {
        const char* what;
        Writes before;
        Writes next;
        const char* expected;
    };
    const Case cases[] = {
        {"the figure moved a tile right", {{field, 1}, {figure, 2}}, {{field, 1}, {Box{2 * T, T, 2 * T + 4, T + 4}, 2}},
         "....\n.##.\n....\n"},
        {"the figure changed colour", {{field, 1}, {figure, 2}}, {{field, 1}, {figure, 3}}, "....\n.#..\n....\n"},
        {"the figure is gone", {{field, 1}, {figure, 2}}, {{field, 1}}, "....\n.#..\n....\n"},
        {"a second figure across four tiles", {{field, 1}, {figure, 2}},
         {{field, 1}, {figure, 2}, {Box{3 * T - 1, 2 * T - 1, 3 * T + 1, 2 * T + 1}, 4}}, "....\n..##\n..##\n"},
        {"the same figures in the other order", {{field, 1}, {figure, 2}, {figure, 5}},
         {{field, 1}, {figure, 5}, {figure, 2}}, "....\n.#..\n....\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ledger l;
        for (const auto& [box, what] : c.before) l.ledger.note(box, what);
        const std::uint64_t first = l.ledger.closeRound();
        for (const auto& [box, what] : c.next) l.ledger.note(box, what);
        l.ledger.closeRound();
        EXPECT_EQ(l.changedSince(first), c.expected);
    }
}

TEST(PaintLedgerTest, ARoundWithoutWritesChangesNothingAndTheNextSameWritesNeither) {
    Ledger l;
    l.ledger.note(Box{0, 0, T, T}, 7);
    const std::uint64_t written = l.ledger.closeRound();
    const std::uint64_t idle = l.ledger.closeRound();  // a second look with nothing drawn between
    EXPECT_EQ(l.changedSince(written), "....\n....\n....\n");
    l.ledger.note(Box{0, 0, T, T}, 7);
    l.ledger.closeRound();
    EXPECT_EQ(l.changedSince(idle), "....\n....\n....\n") << "the same writes as the last round that wrote it";
}

TEST(PaintLedgerTest, ALookerThatSkippedRoundsSeesEveryChangeSinceItsOwnLook) {
    Ledger l;
    l.ledger.note(Box{0, 0, T, T}, 1);
    const std::uint64_t looked = l.ledger.closeRound();
    l.ledger.note(Box{0, 0, T, T}, 2);  // changed ...
    l.ledger.closeRound();
    l.ledger.note(Box{0, 0, T, T}, 2);  // ... then repeated: unchanged since the round before
    const std::uint64_t last = l.ledger.closeRound();
    EXPECT_EQ(l.changedSince(last - 1), "....\n....\n....\n");
    EXPECT_EQ(l.changedSince(looked), "#...\n....\n....\n") << "but changed since the skipping look";
    l.ledger.note(Box{0, 0, T, T}, 1);  // back to what the skipping look saw: still a change to the tile
    l.ledger.closeRound();
    EXPECT_EQ(l.changedSince(last), "#...\n....\n....\n");
}

TEST(PaintLedgerTest, WritesOffTheRasterAndEmptyBoxesAreCutAway) {
    Ledger l;
    l.ledger.note(Box{-50, -50, 1, 1}, 1);
    l.ledger.note(Box{4 * T - 1, 3 * T - 1, 9 * T, 9 * T}, 1);
    l.ledger.note(Box{2 * T, T, 2 * T, 3 * T}, 1);  // empty
    l.ledger.note(Box{900, 900, 950, 950}, 1);      // wholly off
    l.ledger.closeRound();
    EXPECT_EQ(l.changedSince(0), "#...\n....\n...#\n");
    EXPECT_FALSE(l.ledger.mayHaveChanged(Box{-10, -10, 0, 0}, 0));
}

TEST(PaintLedgerTest, NothingIsNotedBeforeTheFirstLook) {
    PaintLedger ledger(4 * T, 3 * T);
    ledger.note(Box{0, 0, T, T}, 1);
    const std::uint64_t first = ledger.closeRound();
    EXPECT_FALSE(ledger.mayHaveChanged(Box{0, 0, 4 * T, 3 * T}, 0)) << "the first look compares everything anyway";
    ledger.note(Box{0, 0, T, T}, 1);
    ledger.closeRound();
    EXPECT_TRUE(ledger.mayHaveChanged(Box{0, 0, T, T}, first)) << "noted from the first look on";
}

TEST(PaintLedgerTest, SignaturesOfRunsDifferWhereverTheRunsDiffer) {
    const auto run = [](std::vector<std::uint64_t> values) {
        std::uint64_t signature = 0;
        for (const std::uint64_t value : values) signature = mixSignature(signature, value);
        return signature;
    };
    EXPECT_EQ(run({1, 2, 3}), run({1, 2, 3}));
    EXPECT_NE(run({1, 2, 3}), run({1, 3, 2}));
    EXPECT_NE(run({1, 2, 3}), run({1, 2}));
    EXPECT_NE(run({1, 2, 3}), run({1, 2, 3, 0}));
    EXPECT_NE(run({0}), run({}));
}

// Puts the first tools back in and deletes the test's own, none of them selected any more.
void releaseTools(RasterSurface& raster, std::initializer_list<Tool> tools) {
    raster.selectObject(raster.initialTool(ToolKind::Brush));
    raster.selectObject(raster.initialTool(ToolKind::Pen));
    for (const Tool tool : tools) raster.deleteObject(tool);
}

// Whether the pixels of a tile differ between two pictures of the raster's size.
bool tileDiffers(const Bitmap& a, const Bitmap& b, int column, int row) {
    for (int y = row * T; y < std::min((row + 1) * T, a.height()); ++y) {
        for (int x = column * T; x < std::min((column + 1) * T, a.width()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) return true;
        }
    }
    return false;
}

// Every drawing of the raster reaches its ledger over every tile it painted: no tile whose pixels
// changed is ever vouched for, and drawings repeated as they were change nothing.
TEST(PaintLedgerTest, TheRasterNeverVouchesForATileWhosePixelsChanged) {
    RasterSurface raster;
    const Tool pen = raster.createPen(rgb(0, 0, 0));
    const Tool red = raster.createSolidBrush(rgb(200, 0, 0));
    const Tool blue = raster.createSolidBrush(rgb(0, 0, 200));
    raster.selectObject(pen);
    raster.closePaintRound();  // a display watches from the start
    const auto drawings = [&](int shift) {
        raster.selectObject(red);
        raster.rectangle(100 + shift, 100, 140 + shift, 130);
        raster.ellipse(300 + shift, 300, 340 + shift, 330);
        raster.moveToEx(500 + shift, 500);
        raster.lineTo(530 + shift, 520 - shift);
        raster.rectangle(600, 100, 660 + shift, 140);  // the fill below takes its inside, whatever its size
        raster.selectObject(shift % 2 == 0 ? red : blue);
        raster.extFloodFill(630, 120, rgb(0, 0, 0));
        raster.textOutA(100 + shift, 600, shift % 3 == 0 ? "ab" : "ac");
    };
    drawings(0);
    std::uint64_t looked = raster.closePaintRound();
    int previous = 0;
    for (const int shift : {0, 0, 1, 1, 2, 5, 5, 40, 0}) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        const Bitmap before = raster.bitmap();
        drawings(shift);
        const std::uint64_t round = raster.closePaintRound();
        int vouched = 0;
        for (int row = 0; row * T < raster.bitmap().height(); ++row) {
            for (int column = 0; column * T < raster.bitmap().width(); ++column) {
                const Box tile{column * T, row * T, (column + 1) * T, (row + 1) * T};
                const bool may = raster.paintLedger().mayHaveChanged(tile, looked);
                if (tileDiffers(before, raster.bitmap(), column, row)) {
                    EXPECT_TRUE(may) << column << "," << row;
                }
                vouched += may ? 0 : 1;
            }
        }
        EXPECT_GT(vouched, 2000) << "the tiles no drawing touched";
        if (shift == previous) {
            EXPECT_EQ(vouched, 57 * 44) << "the same drawings again change nothing";
        }
        looked = round;
        previous = shift;
    }
    releaseTools(raster, {blue, red, pen});
}

// A fill's reach depends on what the raster holds, not on its own numbers: here the same fill from
// the same seed, in the same colour, spills through a gap opened in another tile into a part of
// the watched tile it could not reach before, and that tile is not vouched for.
TEST(PaintLedgerTest, AFillThatReachesFurtherIsNotTheSameFill) {
    RasterSurface raster;
    const Tool black = raster.createPen(rgb(0, 0, 0));
    const Tool white = raster.createPen(rgb(255, 255, 255));
    const Tool red = raster.createSolidBrush(rgb(200, 0, 0));
    raster.selectObject(black);
    raster.closePaintRound();            // a display watches from the start
    raster.rectangle(96, 96, 176, 160);  // white inside
    raster.moveToEx(136, 97);            // a wall from the top, with a gap at its foot
    raster.lineTo(136, 150);
    raster.closePaintRound();
    const auto round = [&](Tool gapPen) {
        raster.selectObject(gapPen);  // the gap closed in black, opened in white
        raster.moveToEx(136, 150);
        raster.lineTo(136, 159);
        raster.selectObject(red);
        raster.extFloodFill(110, 120, rgb(0, 0, 0));
        return raster.closePaintRound();
    };
    round(black);
    const std::uint64_t closed = round(black);
    const Box watched{8 * T, 7 * T, 9 * T, 8 * T};  // both sides of the wall, away from the gap
    EXPECT_FALSE(raster.paintLedger().mayHaveChanged(watched, closed - 1)) << "the fill reached as far as before";
    const Colour beyondTheWall = raster.bitmap().pixel(140, 120);
    round(white);
    ASSERT_NE(raster.bitmap().pixel(140, 120), beyondTheWall) << "the fill went through the gap";
    EXPECT_TRUE(raster.paintLedger().mayHaveChanged(watched, closed));
    releaseTools(raster, {red, white, black});
}

}  // namespace
}  // namespace tsubahaki::draw
