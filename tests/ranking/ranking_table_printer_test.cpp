#include "ranking/table_printer.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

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
}  // namespace tsubahaki::ranking
