/*
 * Checks that CP932 bytes written to a stream reach the page as UTF-8, and that a character split
 * over two writes is held back until it is whole.
 */
#include "page/page_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/text_codec.h"

namespace tsubahaki::page {
namespace {

TEST(PageTextTest, EveryFlushGoesOutAsUtf8AndACharacterIsNeverCutInTwo) {
    std::string shown;
    PageTextBuffer buffer([&shown](std::string_view utf8) { shown += utf8; });
    std::ostream out(&buffer);
    // Flushes after every insertion, so the cut between the two writes below really reaches the
    // buffer's output.
    out << std::unitbuf;
    const std::string greeting = text::utf8ToCp932("なにかキーを押してね\n\n");
    out << greeting.substr(0, 3);  // one character and the lead byte of the next
    EXPECT_EQ(shown, "な") << "the lead byte waits for its trail byte";
    out << greeting.substr(3) << 1500;
    EXPECT_EQ(shown, "なにかキーを押してね\n\n1500");
}

TEST(PageTextTest, HalfWidthKatakanaAndAsciiAreWholeCharacters) {
    std::string shown;
    PageTextBuffer buffer([&shown](std::string_view utf8) { shown += utf8; });
    std::ostream out(&buffer);
    // Half-width katakana take one byte and the full-width ３ takes two, so a byte above 0x7F is
    // not by itself a lead byte.
    out << text::utf8ToCp932("ﾟ３ﾟ)") << std::flush;
    EXPECT_EQ(shown, "ﾟ３ﾟ)");
}

}  // namespace
}  // namespace tsubahaki::page
