#include "text/cp932_columns.h"

#include <gtest/gtest.h>

#include <string>

#include "display/east_asian_width.h"
#include "text/text_codec.h"
#include "text/utf8.h"

namespace tsubahaki::text {
namespace {

Cp932Character firstOf(std::string_view utf8) { return cp932CharacterAt(utf8ToCp932(utf8), 0); }

TEST(Cp932ColumnsTest, EachCharacterTakesTheColumnsItsUnicodeFormIsDrawnWith) {
    const struct {
        const char* utf8;
        int narrow;
        int wide;
    } cases[] = {
        {"…", 1, 2}, {"○", 1, 2}, {"×", 1, 2}, {"※", 1, 2}, {"α", 1, 2}, {"Я", 1, 2}, {"─", 1, 2}, {"①", 1, 2},
        {"あ", 2, 2}, {"ー", 2, 2}, {"工", 2, 2}, {"！", 2, 2}, {"　", 2, 2}, {"A", 1, 1}, {"ｱ", 1, 1}, {"ﾟ", 1, 1},
    };
    for (const auto& c : cases) {
        const Cp932Character character = firstOf(c.utf8);
        EXPECT_EQ(cp932Columns(character, AmbiguousWidth::Narrow), c.narrow) << c.utf8;
        EXPECT_EQ(cp932Columns(character, AmbiguousWidth::Wide), c.wide) << c.utf8;
    }
}

// Every double-byte character of code page 932 is wide, full-width or ambiguous in Unicode: two
// columns where the terminal draws ambiguous ones two wide, and one for the ambiguous ones (the
// user-defined area among them, Unicode's private use) where it draws them narrow.
TEST(Cp932ColumnsTest, EveryDoubleByteCharacterIsTwoWideOrAmbiguous) {
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isCp932LeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!isCp932TrailByte(static_cast<unsigned char>(trail))) continue;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = cp932ToUtf8(bytes);
            if (utf8 == "?") continue;  // no character there
            const char32_t codePoint = decodeUtf8(utf8).codePoint;
            const bool ambiguous = display::testing::isAmbiguous(codePoint) || (codePoint >= 0xE000 && codePoint <= 0xF8FF);
            const Cp932Character character = cp932CharacterAt(bytes, 0);
            ASSERT_EQ(cp932Columns(character, AmbiguousWidth::Wide), 2) << std::hex << lead << trail;
            ASSERT_EQ(cp932Columns(character, AmbiguousWidth::Narrow), ambiguous ? 1 : 2) << std::hex << lead << trail;
            ++characters;
        }
    }
    EXPECT_GT(characters, 9000) << "the code page's characters were converted";
}

}  // namespace
}  // namespace tsubahaki::text
