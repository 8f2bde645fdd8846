// A cell's sub-pixels fitted to the two colours and the mask a terminal cell shows.

#include "display/cells/cell_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/cells/internal/block_glyphs.h"

namespace tsubahaki::display {
namespace {

constexpr draw::Colour BLACK{0, 0, 0}, WHITE{255, 255, 255}, RED{255, 0, 0}, GREY{200, 200, 200};

// What a fitted cell shows in each sub-pixel.
std::vector<draw::Colour> shown(const Cell& cell, PatternShape shape) {
    std::vector<draw::Colour> colours;
    for (int i = 0; i < shape.count(); ++i) colours.push_back((cell.mask >> i & 1U) != 0 ? cell.top : cell.bottom);
    return colours;
}

// Sub-pixels from a mask: ink where it holds them, paper elsewhere.
std::vector<draw::Colour> twoColours(SubPixelMask mask, PatternShape shape, draw::Colour ink, draw::Colour paper) {
    std::vector<draw::Colour> colours;
    for (int i = 0; i < shape.count(); ++i) colours.push_back((mask >> i & 1U) != 0 ? ink : paper);
    return colours;
}

TEST(CellFitTest, ACellHalfBlackHalfWhiteGetsItsExactMask) {
    struct Case {
        CellPattern pattern;
        std::vector<draw::Colour> subPixels;
        SubPixelMask mask;
        draw::Colour top, bottom;
    };
    const Case cases[] = {
        {CellPattern::Half, {BLACK, WHITE}, 0b01, BLACK, WHITE},
        {CellPattern::Quadrant, {BLACK, WHITE, BLACK, WHITE}, 0b0101, BLACK, WHITE},
        {CellPattern::Quadrant, {WHITE, WHITE, BLACK, BLACK}, 0b0011, WHITE, BLACK},
        {CellPattern::Sextant, {BLACK, BLACK, BLACK, BLACK, WHITE, WHITE}, 0b001111, BLACK, WHITE},
        {CellPattern::Sextant, {WHITE, BLACK, WHITE, BLACK, WHITE, BLACK}, 0b010101, WHITE, BLACK},
        {CellPattern::Sextant, {BLACK, WHITE, BLACK, WHITE, WHITE, WHITE}, 0b000101, BLACK, WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pattern " + std::to_string(static_cast<int>(c.pattern)) + " mask " + std::to_string(c.mask));
        const Cell cell = CellFitter(c.pattern).fit(c.subPixels);
        EXPECT_EQ(cell.mask, c.mask);
        EXPECT_EQ(cell.top, c.top);
        EXPECT_EQ(cell.bottom, c.bottom);
        EXPECT_EQ(cell.kind, CellKind::Picture);
    }
}

// Any cell of two colours is shown exactly, in every split the pattern has.
TEST(CellFitTest, TwoColourCellsAreExact) {
    for (const CellPattern pattern : {CellPattern::Half, CellPattern::Quadrant, CellPattern::Sextant}) {
        const CellFitter fitter(pattern);
        const PatternShape shape = fitter.shape();
        for (SubPixelMask mask = 1; mask < shape.all(); ++mask) {
            const std::vector<draw::Colour> subPixels = twoColours(mask, shape, RED, GREY);
            const Cell cell = fitter.fit(subPixels);
            EXPECT_EQ(shown(cell, shape), subPixels) << "pattern " << static_cast<int>(pattern) << " mask " << mask;
            EXPECT_EQ(cell.mask & 1U, 1U) << "the mask holds sub-pixel 0";
        }
    }
}

TEST(CellFitTest, AFlatCellIsOneColourWithEverySubPixelInItsMask) {
    const Cell cell = CellFitter(CellPattern::Sextant).fit(std::vector<draw::Colour>(6, GREY));
    EXPECT_EQ(cell.top, GREY);
    EXPECT_EQ(cell.bottom, GREY);
    EXPECT_EQ(cell.mask, 0b111111U);
}

// A one-pixel outline through a cell of more than two colours: its sub-pixels keep the ink's own
// colour, not an average with what shares their part of the cell.
TEST(CellFitTest, AOnePixelDarkLineStaysADarkLine) {
    struct Case {
        std::string what;
        CellPattern pattern;
        std::vector<draw::Colour> subPixels;
        SubPixelMask line;
    };
    const draw::Colour nearWhite{240, 240, 240}, lightRed{255, 160, 160};
    const Case cases[] = {
        {"a line across a sextant cell of two light colours", CellPattern::Sextant,
         {WHITE, nearWhite, BLACK, BLACK, nearWhite, WHITE}, 0b001100},
        {"a line down a quadrant cell beside red and white", CellPattern::Quadrant, {BLACK, RED, BLACK, WHITE}, 0b0101},
        {"a line's corner among three colours", CellPattern::Sextant, {BLACK, lightRed, BLACK, WHITE, BLACK, GREY},
         0b010101},
        {"a line beside a vivid speck it outweighs", CellPattern::Sextant, {BLACK, BLACK, RED, WHITE, WHITE, WHITE},
         0b000011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CellFitter fitter(c.pattern);
        const std::vector<draw::Colour> fitted = shown(fitter.fit(c.subPixels), fitter.shape());
        for (int i = 0; i < fitter.shape().count(); ++i) {
            if ((c.line >> i & 1U) == 0) continue;
            EXPECT_EQ(fitted[static_cast<std::size_t>(i)], BLACK) << "sub-pixel " << i;
        }
    }
}

// A small figure filled with a strong colour inside its outline (the lips) shows its colour, not
// only its outline's black, where the fill covers at least as much as the ink.
TEST(CellFitTest, AVividFillOutweighingItsOutlineShowsItsColour) {
    const std::vector<std::vector<draw::Colour>> cells = {
        {BLACK, RED, WHITE, WHITE, WHITE, WHITE},
        {BLACK, RED, BLACK, RED, WHITE, WHITE},
        {RED, RED, BLACK, RED, WHITE, BLACK},
    };
    const CellFitter fitter(CellPattern::Sextant);
    for (const std::vector<draw::Colour>& subPixels : cells) {
        const std::vector<draw::Colour> fitted = shown(fitter.fit(subPixels), fitter.shape());
        for (std::size_t i = 0; i < subPixels.size(); ++i) {
            if (subPixels[i] != RED) continue;
            EXPECT_EQ(fitted[i], RED) << "sub-pixel " << i;
        }
    }
}

// Of all splits, the fit takes the closest: the cell it gives is no farther from the sub-pixels
// than any other split with the parts in their averages.
TEST(CellFitTest, TheFitComesClosestOfAllSplits) {
    const auto distance = [](draw::Colour a, draw::Colour b) {
        const int dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
        return 2 * dr * dr + 5 * dg * dg + db * db;
    };
    const std::vector<draw::Colour> subPixels = {{250, 200, 10}, {240, 190, 20}, {30, 90, 200},
                                                 {40, 100, 190}, {128, 128, 128}, {250, 250, 250}};
    const CellFitter fitter(CellPattern::Sextant);
    const std::vector<draw::Colour> fitted = shown(fitter.fit(subPixels), fitter.shape());
    int fitError = 0;
    for (std::size_t i = 0; i < subPixels.size(); ++i) fitError += distance(subPixels[i], fitted[i]);
    for (SubPixelMask split = 1; split < 0b111111; split += 2) {
        int sums[2][3] = {}, counts[2] = {};
        for (std::size_t i = 0; i < 6; ++i) {
            const int part = (split >> i & 1U) != 0 ? 0 : 1;
            sums[part][0] += subPixels[i].red(), sums[part][1] += subPixels[i].green();
            sums[part][2] += subPixels[i].blue();
            ++counts[part];
        }
        int error = 0;
        for (std::size_t i = 0; i < 6; ++i) {
            const int part = (split >> i & 1U) != 0 ? 0 : 1;
            const auto mean = [&](int channel) { return (sums[part][channel] + counts[part] / 2) / counts[part]; };
            error += distance(subPixels[i], draw::Colour{mean(0), mean(1), mean(2)});
        }
        EXPECT_LE(fitError, error) << "split " << split;
    }
}

// Where ambiguous characters are wide, the fit keeps to splits a narrow character draws: a cell
// split top from bottom in quadrants (the half blocks) or left from right in sextants (the left
// and right halves) is one colour, the ink's where one half is ink, so that a line along the
// cells is a row of whole cells, not a comb of quadrants; other splits stay two colours.
TEST(CellFitTest, WhereAmbiguousCharactersAreWideOnlyNarrowSplitsAreTaken) {
    struct Case {
        CellPattern pattern;
        SubPixelMask halves;
    };
    for (const Case c : {Case{CellPattern::Quadrant, 0b0011}, Case{CellPattern::Quadrant, 0b0101},
                         Case{CellPattern::Sextant, 0b010101}}) {
        SCOPED_TRACE("pattern " + std::to_string(static_cast<int>(c.pattern)) + " mask " + std::to_string(c.halves));
        const PatternShape shape = shapeOf(c.pattern);
        const std::vector<draw::Colour> subPixels = twoColours(c.halves, shape, BLACK, WHITE);
        EXPECT_EQ(CellFitter(c.pattern, text::AmbiguousWidth::Narrow).fit(subPixels).mask, c.halves);
        const CellFitter wide(c.pattern, text::AmbiguousWidth::Wide);
        EXPECT_FALSE(wide.allows(c.halves));
        const Cell cell = wide.fit(subPixels);
        EXPECT_EQ(cell.top, BLACK);
        EXPECT_EQ(cell.bottom, BLACK);
        EXPECT_EQ(cell.mask, shape.all());
    }
    const CellFitter wideQuadrants(CellPattern::Quadrant, text::AmbiguousWidth::Wide);
    EXPECT_TRUE(wideQuadrants.allows(0b1001)) << "a diagonal is narrow";
    for (const SubPixelMask narrow : {0b1001U, 0b0001U, 0b0111U}) {
        const Cell cell = wideQuadrants.fit(twoColours(narrow, shapeOf(CellPattern::Quadrant), BLACK, WHITE));
        EXPECT_EQ(cell.mask, narrow);
        EXPECT_EQ(cell.top, BLACK);
        EXPECT_EQ(cell.bottom, WHITE);
    }
}

}  // namespace
}  // namespace tsubahaki::display
