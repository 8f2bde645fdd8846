#include "ranking/shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_codec.h"

namespace tsubahaki::ranking {
namespace {

using text::TerminalEncoding;

TEST(RankingShownTextTest, APathIsShownInCodePage932WithNothingThatActsOnTheTerminal) {
    struct Case {
        const char* what;
        std::string path;
        TerminalEncoding encoding;
        std::string shown;  // code page 932
    };
    const Case cases[] = {
        {"the rules' file", "quelp.dat", TerminalEncoding::Utf8, "quelp.dat"},
        {"a shared table", "/var/games/tsubahaki/quelp.dat", TerminalEncoding::Utf8, "/var/games/tsubahaki/quelp.dat"},
        {"Japanese in UTF-8", "/srv/つば/quelp.dat", TerminalEncoding::Utf8, text::utf8ToCp932("/srv/つば/quelp.dat")},
        {"an escape sequence", "x\x1b[31my\x1b]0;title\x07", TerminalEncoding::Utf8, "x?[31my?]0;title?"},
        {"line ends, tabs and DEL", "a\nb\rc\td\x7f", TerminalEncoding::Utf8, "a?b?c?d?"},
        {"a C1 control in UTF-8 (CSI)", "a\xc2\x9b" "31m", TerminalEncoding::Utf8, "a?31m"},
        {"bytes that are no UTF-8", "a\xff\xfe" "b", TerminalEncoding::Utf8, "a??b"},
        {"a character code page 932 lacks", "a\xf0\x9f\x98\x80" "b", TerminalEncoding::Utf8, "a?b"},
        {"code page 932 as it is", "\x82\xc2\x82\xce.dat", TerminalEncoding::Cp932, "\x82\xc2\x82\xce.dat"},
        {"a lone lead byte at the end", "a\x82", TerminalEncoding::Cp932, "a?"},
        {"a lead byte before a control byte", "a\x82\x1b", TerminalEncoding::Cp932, "a??"},
    };
    for (const Case& c : cases) EXPECT_EQ(shownFileName(c.path, c.encoding), c.shown) << c.what;
}

TEST(RankingShownTextTest, ShownTextKeepsItsLengthByteForByte) {
    const std::string cp932 = std::string("\x82\xc2\x01\x82", 4);
    EXPECT_EQ(shownCp932(cp932), std::string("\x82\xc2??", 4));
    EXPECT_EQ(shownCp932(std::string("a\0b", 3)), "a?b");
}

}  // namespace
}  // namespace tsubahaki::ranking
