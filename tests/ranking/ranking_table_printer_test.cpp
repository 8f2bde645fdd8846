#include "ranking/table_printer.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "ranking_test_files.h"
#include "text/text_codec.h"

namespace tsubahaki::ranking {
namespace {

using testing::record;

std::string cp932(std::string_view utf8) { return text::utf8ToCp932(utf8); }

TEST(RankingTablePrintTest, NineLinesWithRightAlignedFieldsCountedInBytes) {
    const RankingTable table = {
        record("abc", 1234),
        record("", 0),
        record(cp932("工場"), -5),
        record("ABCDEFGHIJKLMNO", 1234567),
        record("a\x1b[2Jb", 100),
    };
    std::ostringstream out;
    printRankingTable(table, out);
    EXPECT_EQ(text::cp932ToUtf8(out.str()),
              "==============================\n"
              "順位|名前　　　　　　　|給料\n"
              "------------------------------\n"
              "   1|               abc|  1234\n"
              "   2|                  |     0\n"
              "   3|              工場|    -5\n"
              "   4|   ABCDEFGHIJKLMNO|1234567\n"
              "   5|            a?[2Jb|   100\n"
              "==============================\n");
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << "no escape byte reaches the terminal";
}

TEST(RankingTablePrintTest, RowsPadBeforeTheValueAndNeverCut) {
    struct Case {
        std::size_t place;
        RankingRecord shown;
        std::string row;  // in UTF-8 for reading; the widths are code-page-932 bytes
    };
    const Case cases[] = {
        {1, record("abcdefghijklmnopqr", 999999), "   1|abcdefghijklmnopqr|999999\n"},
        {2, record(std::string(20, 'W'), 0), "   2|WWWWWWWWWWWWWWWWWWWW|     0\n"},
        {3, record("x", -99999), "   3|                 x|-99999\n"},
        {4, record("x", INT32_MIN), "   4|                 x|-2147483648\n"},
        {5, record(cp932("あいうえおかきく"), INT32_MAX), "   5|  あいうえおかきく|2147483647\n"},
        {5, record(cp932("ｱｲｳ"), 7), "   5|               ｱｲｳ|     7\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(text::cp932ToUtf8(rankingRow(c.place, c.shown)), c.row);
}

TEST(RankingTablePrintTest, NamesFromAFileCannotSendControlBytesOrSwallowTheBar) {
    struct Case {
        const char* what;
        std::string field;
        std::string shown;
    };
    const Case cases[] = {
        {"escape sequence", "a\x1b[31mb", "a?[31mb"},
        {"bell, delete, C0 ends", "\x07\x7f\x01\x1f", "????"},
        {"tab and line feed", "tab\there\n", "tab?here?"},
        {"bytes after the NUL are never shown", std::string("x\0\x1b\x07", 4), "x"},
        {"no NUL: all 20 bytes", std::string(20, 'Z'), std::string(20, 'Z')},
        {"double-byte character", "\x82\xa0", "\x82\xa0"},
        {"trail byte that looks like a backslash", "\x83\x5c", "\x83\x5c"},
        {"half-width katakana", "\xb1\xb2", "\xb1\xb2"},
        {"lone lead byte at the end", "ab\x82", "ab?"},
        {"lead byte before a control byte", "\x81\x0a", "??"},
        {"lead byte before a space", "\x81 x", "? x"},
        {"lead byte before a byte past the trail range", "\x82\xfd", "?\xfd"},
        {"lead byte filling the field's last byte", std::string(19, 'n') + "\x82", std::string(19, 'n') + "?"},
    };
    for (const Case& c : cases) EXPECT_EQ(shownName(record(c.field, 0)), c.shown) << c.what;
}

}  // namespace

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
