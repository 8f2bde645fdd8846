// The block characters of each pattern against the Unicode chart: the sextants' order, the
// quadrants' names, and which of them are East Asian Ambiguous.

#include "display/cells/internal/block_glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/block_characters.h"
#include "display/cells/pattern_shape.h"
#include "display/east_asian_width.h"

namespace tsubahaki::display {
namespace {

// The twelfths of a cell a mask's sub-pixels cover, for a pattern of the shape.
testing::Coverage coverageOfMask(SubPixelMask mask, PatternShape shape) {
    testing::Coverage covered = 0;
    for (int i = 0; i < shape.count(); ++i) {
        if ((mask >> i & 1U) == 0) continue;
        const int x = i % shape.across, y = i / shape.across;
        covered |= testing::twelfths(x * 2 / shape.across, (x + 1) * 2 / shape.across, y * 6 / shape.down,
                                     (y + 1) * 6 / shape.down);
    }
    return covered;
}

SubPixelMask sextants(std::string_view lit) {
    SubPixelMask mask = 0;
    for (const char digit : lit) mask |= SubPixelMask{1} << (digit - '1');
    return mask;
}

TEST(BlockGlyphsTest, SextantsFollowTheirUnicodeNames) {
    struct Case {
        std::string_view lit;  // BLOCK SEXTANT-<lit>, or a Block Element for the four masks left out
        char32_t character;
    };
    const Case cases[] = {
        {"1", 0x1FB00},   {"2", 0x1FB01},      {"12", 0x1FB02}, {"35", 0x1FB13},     {"235", 0x1FB14},
        {"6", 0x1FB1E},   {"146", 0x1FB27},    {"23456", 0x1FB3B}, {"", U' '},       {"135", 0x258C},
        {"246", 0x2590},  {"123456", 0x2588},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blockCharacter(CellPattern::Sextant, sextants(c.lit)), c.character) << "sextants " << c.lit;
    }
}

// Each mask's character covers exactly the mask's sub-pixels, as the names in the chart say (the
// test screen's table); no two masks share a character.
TEST(BlockGlyphsTest, EveryMasksCharacterCoversExactlyItsSubPixels) {
    for (const CellPattern pattern : {CellPattern::Half, CellPattern::Quadrant, CellPattern::Sextant}) {
        const PatternShape shape = shapeOf(pattern);
        std::set<char32_t> seen;
        for (SubPixelMask mask = 0; mask <= shape.all(); ++mask) {
            const char32_t c = blockCharacter(pattern, mask);
            SCOPED_TRACE("pattern " + std::to_string(static_cast<int>(pattern)) + " mask " + std::to_string(mask));
            const std::optional<testing::Coverage> covered = testing::coverageOf(c);
            ASSERT_TRUE(covered.has_value());
            EXPECT_EQ(*covered, coverageOfMask(mask, shape));
            seen.insert(c);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(shape.all()) + 1);
    }
    EXPECT_EQ(blockCharacter(CellPattern::Half, 0b01), U'\u2580');
    EXPECT_EQ(blockCharacter(CellPattern::Quadrant, 0b1001), U'\u259A') << "QUADRANT UPPER LEFT AND LOWER RIGHT";
}

// Whatever Unicode counts ambiguous among the patterns' characters, the game does too; of the
// quadrants and sextants of their own blocks, none is.
TEST(BlockGlyphsTest, TheAmbiguousBlocksAreThoseOfTheUnicodeData) {
    for (const CellPattern pattern : {CellPattern::Half, CellPattern::Quadrant, CellPattern::Sextant}) {
        for (SubPixelMask mask = 0; mask <= shapeOf(pattern).all(); ++mask) {
            const char32_t c = blockCharacter(pattern, mask);
            EXPECT_TRUE(!testing::isAmbiguous(c) || isAmbiguousBlock(c))
                << "U+" << std::hex << static_cast<std::uint32_t>(c);
        }
    }
    for (const char32_t c : {0x2580, 0x2584, 0x2588, 0x258C}) EXPECT_TRUE(testing::isAmbiguous(c));
    EXPECT_TRUE(isAmbiguousBlock(0x2590)) << "narrow by the data, but kept out beside its ambiguous mirror";
    for (char32_t c = 0x2596; c <= 0x259F; ++c) EXPECT_FALSE(isAmbiguousBlock(c));
    for (char32_t c = 0x1FB00; c <= 0x1FB3B; ++c) EXPECT_FALSE(isAmbiguousBlock(c) || testing::isAmbiguous(c));
}

}  // namespace
}  // namespace tsubahaki::display
