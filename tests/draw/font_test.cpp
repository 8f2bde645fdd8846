#include "draw/internal/font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "draw/internal/font_table.h"

namespace tsubahaki::draw {
namespace {

struct GlyphCase {
    std::uint16_t code;
    const char* name;
    std::array<std::uint16_t, GLYPH_HEIGHT> rows;
};

TEST(FontTest, GlyphsAreUnifontsPicturesOfTheCharacters) {
    const GlyphCase cases[] = {
        {0x41, "A", {0, 0, 0, 0, 0x1800, 0x2400, 0x2400, 0x4200, 0x4200, 0x7E00, 0x4200, 0x4200, 0x4200, 0x4200, 0, 0}},
        {0x8D48, "工", {0, 0, 0, 0x0FF8, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x3FFE, 0, 0}},
    };
    for (const GlyphCase& c : cases) {
        const std::optional<Glyph> glyph = findGlyph(c.code);
        ASSERT_TRUE(glyph.has_value()) << c.name;
        EXPECT_EQ(glyph->rows, c.rows) << c.name;
    }
}

TEST(FontTest, SingleByteCodesHaveHalfWidthGlyphsAndDoubleByteCodesFullWidthOnes) {
    const std::uint16_t codes[] = {0x20, 0x41, 0x7E, 0xA1, 0xB1, 0xDF, 0x8140, 0x82A0, 0x8D48, 0x88EA, 0x839F, 0xEAA4};
    for (const std::uint16_t code : codes) {
        const std::optional<Glyph> glyph = findGlyph(code);
        ASSERT_TRUE(glyph.has_value()) << std::hex << code;
        EXPECT_EQ(glyph->width, code < 0x100 ? 8 : 16) << std::hex << code;
        for (const std::uint16_t row : glyph->rows) {
            EXPECT_EQ(row & (0xFFFF >> glyph->width), 0) << "ink right of the cell in " << std::hex << code;
        }
    }
}

TEST(FontTest, EveryPrintableSingleByteCodeHasAGlyph) {
    for (unsigned code = 0x20; code <= 0xDF; ++code) {
        const bool printable = code <= 0x7E || code >= 0xA1;
        EXPECT_EQ(findGlyph(static_cast<std::uint16_t>(code)).has_value(), printable) << std::hex << code;
    }
    const std::optional<Glyph> katakanaA = findGlyph(0xB1);  // ｱ
    ASSERT_TRUE(katakanaA.has_value());
    EXPECT_TRUE(std::any_of(katakanaA->rows.begin(), katakanaA->rows.end(), [](std::uint16_t row) { return row != 0; }));
}

TEST(FontTest, NarrowPicturesOfDoubleByteCharactersAreCentredInTheirCell) {
    const std::optional<Glyph> alpha = findGlyph(0x839F);  // Α, drawn 8 pixels wide by Unifont
    ASSERT_TRUE(alpha.has_value());
    std::uint16_t ink = 0;
    for (const std::uint16_t row : alpha->rows) ink |= row;
    EXPECT_NE(ink, 0);
    EXPECT_EQ(ink & 0xF00F, 0) << "four blank columns on each side";
}

TEST(FontTest, CodesWithoutACharacterHaveNoGlyph) {
    // unassigned double-byte code, user-defined area, lone lead byte, byte outside the code page, control
    const std::uint16_t codes[] = {0x8540, 0x81AD, 0xF040, 0x81, 0xE0, 0xA0, 0x80, 0xFD, 0xFF, 0x0A, 0x7F, 0x0000};
    for (const std::uint16_t code : codes) EXPECT_FALSE(findGlyph(code).has_value()) << std::hex << code;
}

TEST(FontTest, TableIsSortedWithSixteenRowsPerCode) {
    const std::span<const std::uint16_t> codes = font_table::codes();
    EXPECT_TRUE(std::adjacent_find(codes.begin(), codes.end(), std::greater_equal<>()) == codes.end());
    EXPECT_EQ(font_table::rows().size(), codes.size() * font_table::GLYPH_ROWS);
    EXPECT_GT(codes.size(), 7000u) << "JIS X 0208 and the code page's extensions";
}

}  // namespace
}  // namespace tsubahaki::draw
