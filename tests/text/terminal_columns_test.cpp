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

}  // namespace
}  // namespace tsubahaki::text
