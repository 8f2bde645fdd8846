#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "draw/internal/font.h"
#include "draw/raster_surface.h"
#include "text/text_codec.h"

namespace tsubahaki::draw {
namespace {

constexpr Colour BLACK = rgb(0, 0, 0);
constexpr Colour WHITE = rgb(255, 255, 255);
constexpr Colour BLUE = rgb(0, 0, 255);
constexpr int TEXT_X = 100;
constexpr int TEXT_Y = 200;

// A surface painted blue all over, so that the text's white cell box stands out.
class TextTest : public ::testing::Test {
protected:
    TextTest() : bluePen_(surface_.createPen(BLUE)), blueBrush_(surface_.createSolidBrush(BLUE)) {}

    void paintBlue() {
        const Tool stockPen = surface_.selectObject(bluePen_);
        const Tool stockBrush = surface_.selectObject(blueBrush_);
        surface_.rectangle(0, 0, SURFACE_WIDTH, SURFACE_HEIGHT);
        surface_.selectObject(stockPen);
        surface_.selectObject(stockBrush);
    }

    // Draws text from an exactly sized buffer, so that a read past its end is caught.
    void drawText(std::string_view cp932) {
        const auto bytes = std::make_unique<char[]>(cp932.size());
        std::memcpy(bytes.get(), cp932.data(), cp932.size());
        surface_.textOutA(TEXT_X, TEXT_Y, std::string_view(bytes.get(), cp932.size()));
    }

    Colour pixel(int x, int y) const { return surface_.bitmap().pixel(x, y); }

    // Whether the cell at `left` shows exactly this glyph: black where it is lit, white elsewhere.
    void expectGlyphAt(int left, const Glyph& glyph, const std::string& what) const {
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                EXPECT_EQ(pixel(left + column, TEXT_Y + 2 + row), glyph.isLit(column, row) ? BLACK : WHITE)
                    << what << " column " << column << " row " << row;
            }
        }
    }

    RasterSurface surface_;
    Tool bluePen_;
    Tool blueBrush_;
};

struct BoxCase {
    const char* name;
    std::string cp932;
    int width;
};

TEST_F(TextTest, CellBoxIsEightPixelsPerByteByEighteenRowsWhiteWithBlackInk) {
    const BoxCase cases[] = {
        {"ASCII", "AB", 16},
        {"half-width katakana", "\xB1\xB2\xB3", 24},
        {"kanji", "\x8D\x48", 16},
        {"manager label", std::string(text::utf8ToCp932("工場長")), 48},
        {"monologue", std::string(text::utf8ToCp932("今日も つばを飛ばして車を変色させるバイトか…")), 360},
    };
    for (const BoxCase& c : cases) {
        paintBlue();
        drawText(c.cp932);
        const int right = TEXT_X + c.width;
        const int bottom = TEXT_Y + 18;
        int ink = 0;
        for (int y = TEXT_Y - 1; y <= bottom; ++y) {
            for (int x = TEXT_X - 1; x <= right; ++x) {
                const bool inside = x >= TEXT_X && x < right && y >= TEXT_Y && y < bottom;
                const Colour colour = pixel(x, y);
                if (!inside) {
                    EXPECT_EQ(colour, BLUE) << c.name << " outside the box at " << x << "," << y;
                } else if (y < TEXT_Y + 2) {
                    EXPECT_EQ(colour, WHITE) << c.name << " above the glyphs at " << x << "," << y;
                } else {
                    EXPECT_TRUE(colour == WHITE || colour == BLACK) << c.name << " at " << x << "," << y;
                    ink += colour == BLACK;
                }
            }
        }
        EXPECT_GT(ink, 0) << c.name;
    }
}

struct GlyphPlacement {
    int offset;
    std::uint16_t code;
};

struct LayoutCase {
    const char* name;
    std::string cp932;
    std::vector<GlyphPlacement> glyphs;
};

TEST_F(TextTest, EachCharacterShowsItsGlyphInItsOwnCell) {
    const LayoutCase cases[] = {
        {"A", "A", {{0, 0x41}}},
        {"ｱ", "\xB1", {{0, 0xB1}}},
        {"工", "\x8D\x48", {{0, 0x8D48}}},
        {"[工場長]ﾟ", "[\x8D\x48\x8F\xEA\x92\xB7]\xDF",
         {{0, 0x5B}, {8, 0x8D48}, {24, 0x8FEA}, {40, 0x92B7}, {56, 0x5D}, {64, 0xDF}}},
    };
    for (const LayoutCase& c : cases) {
        paintBlue();
        drawText(c.cp932);
        for (const GlyphPlacement& placement : c.glyphs) {
            const std::optional<Glyph> glyph = findGlyph(placement.code);
            ASSERT_TRUE(glyph.has_value()) << c.name;
            expectGlyphAt(TEXT_X + placement.offset, *glyph, c.name);
        }
    }
}

struct SubstituteCase {
    const char* name;
    std::string cp932;
    int offset;
    int width;
};

TEST_F(TextTest, BytesWithoutAGlyphShowAHollowBoxOfTheirWidth) {
    const SubstituteCase cases[] = {
        {"lead byte at the end", "A\x81", 8, 8},
        {"lead byte before a byte that cannot trail", "\x81 B", 0, 8},
        {"unassigned double-byte code", "\x85\x40", 0, 16},
        {"byte outside the code page", "\xFF", 0, 8},
        {"control byte", "x\n", 8, 8},
    };
    for (const SubstituteCase& c : cases) {
        paintBlue();
        drawText(c.cp932);
        expectGlyphAt(TEXT_X + c.offset, substituteGlyph(c.width), c.name);
        EXPECT_EQ(pixel(TEXT_X + static_cast<int>(c.cp932.size()) * 8, TEXT_Y), BLUE) << c.name;
    }
    paintBlue();
    drawText("\x81 B");
    expectGlyphAt(TEXT_X + 16, *findGlyph('B'), "the byte after a lone lead byte");
}

}  // namespace
}  // namespace tsubahaki::draw
