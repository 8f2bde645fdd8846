#include "ranking/name_word.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

namespace tsubahaki::ranking {
namespace {

std::string unread(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RankingNameWordTest, TakesOneWordAndLeavesTheByteThatEndsItUnread) {
    struct Case {
        std::string input;
        std::optional<std::string> word;
        std::string rest;
    };
    const Case cases[] = {
        {"first second\n", "first", " second\n"},
        {"\n\n \t\v\f\r word\n", "word", "\n"},
        {"abc", "abc", ""},
        {"", std::nullopt, ""},
        {" \n\t\r\n", std::nullopt, ""},
        {"a\x1b[1mb c", "a\x1b[1mb", " c"},
        {"\x82\xa0\x81\x40\x82\xa2 x", "\x82\xa0\x81\x40\x82\xa2", " x"},  // CP932 あ, full-width space, い
        {"\xe3\x81\x82\xe3\x80\x80\xe3\x81\x84\n", "\xe3\x81\x82\xe3\x80\x80\xe3\x81\x84", "\n"},  // the same in UTF-8
        {"\x80\xff\xa0", "\x80\xff\xa0", ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        EXPECT_EQ(readWord(in), c.word) << c.input;
        in.clear();
        EXPECT_EQ(unread(in), c.rest) << c.input;
    }
}

TEST(RankingNameWordTest, SeparatorsAreExactlyTheSixWhiteSpaceBytes) {
    for (int byte = 0; byte < 256; ++byte) {
        const bool separator = byte == 0x20 || (byte >= 0x09 && byte <= 0x0D);
        EXPECT_EQ(isWordSeparator(byte), separator) << byte;
    }
}

TEST(RankingNameWordTest, LaterReadsGoOnWhereTheLastWordEnded) {
    std::istringstream in("one two\n\nthree");
    EXPECT_EQ(readWord(in), "one");
    EXPECT_EQ(readWord(in), "two");
    EXPECT_EQ(readWord(in), "three");
    EXPECT_EQ(readWord(in), std::nullopt);
    EXPECT_EQ(readWord(in), std::nullopt) << "input stays at its end";
}

}  // namespace
}  // namespace tsubahaki::ranking
