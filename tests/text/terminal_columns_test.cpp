#include "text/terminal_columns.h"

#include <gtest/gtest.h>

namespace tsubahaki::text {
namespace {

TEST(TerminalColumnsTest, WideBlocksTakeTwoColumnsAndMarksNone) {
    const struct {
        const char* what;
        char32_t codePoint;
        int columns;
    } cases[] = {
        {"ASCII", U'a', 1},
        {"e acute", U'\u00E9', 1},
        {"Greek (ambiguous, counted narrow)", U'\u03B1', 1},
        {"hiragana", U'\u3042', 2},
        {"katakana long mark", U'\u30FC', 2},
        {"ideographic space", U'\u3000', 2},
        {"kanji", U'\u5410', 2},
        {"hangul", U'\uAC00', 2},
        {"full-width A", U'\uFF21', 2},
        {"half-width katakana", U'\uFF71', 1},
        {"full-width yen", U'\uFFE5', 2},
        {"grinning face", U'\U0001F600', 2},
        {"kanji beyond the basic plane", U'\U00020B9F', 2},
        {"combining acute", U'\u0301', 0},
        {"combining voiced mark", U'\u3099', 0},
        {"zero-width space", U'\u200B', 0},
        {"just before hiragana", U'\u3040', 1},
        {"just after the full-width forms", U'\uFF61', 1},
    };
    for (const auto& c : cases) EXPECT_EQ(terminalColumns(c.codePoint), c.columns) << c.what;
}

TEST(TerminalColumnsTest, AmbiguousCharactersTakeTheWidthTheTerminalDrawsThemWith) {
    const struct {
        const char* what;
        char32_t codePoint;
        int narrow;
        int wide;
    } cases[] = {
        {"horizontal ellipsis", U'\u2026', 1, 2}, {"white circle", U'\u25CB', 1, 2},
        {"multiplication sign", U'\u00D7', 1, 2}, {"reference mark", U'\u203B', 1, 2},
        {"Greek alpha", U'\u03B1', 1, 2},         {"Cyrillic capital ya", U'\u042F', 1, 2},
        {"box drawing", U'\u2500', 1, 2},         {"circled digit one", U'\u2460', 1, 2},
        {"Roman numeral three", U'\u2162', 1, 2}, {"private use", U'\uE000', 1, 2},
        {"ASCII", U'a', 1, 1},                     {"half-width katakana", U'\uFF71', 1, 1},
        {"hiragana", U'\u3042', 2, 2},             {"full-width exclamation", U'\uFF01', 2, 2},
        {"combining acute", U'\u0301', 0, 0},      {"just after the Greek capitals", U'\u03AA', 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminalColumns(c.codePoint, AmbiguousWidth::Narrow), c.narrow) << c.what;
        EXPECT_EQ(terminalColumns(c.codePoint, AmbiguousWidth::Wide), c.wide) << c.what;
    }
}

}  // namespace
}  // namespace tsubahaki::text
