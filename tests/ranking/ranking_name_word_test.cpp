#include "ranking/name_word.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "long_input.h"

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

TEST(RankingNameWordTest, AWordPastTheCapKeepsItsFirstBytesAndTheRestIsReadAndDropped) {
    struct Case {
        std::string input;
        std::size_t cap;
        std::string word;
        std::string rest;
    };
    const Case cases[] = {
        {"abcdefgh ij", 4, "abcd", " ij"},
        {"abcd\nij", 4, "abcd", "\nij"},
        {"abcde", 4, "abcd", ""},
        {"abc next", 4, "abc", " next"},
        {std::string(WORD_CAP * 3, '\0') + "\tname", WORD_CAP, std::string(WORD_CAP, '\0'), "\tname"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        EXPECT_EQ(readWord(in, c.cap), c.word) << c.input;
        in.clear();
        EXPECT_EQ(unread(in), c.rest) << c.input;
    }
}

// 32 MB of NUL bytes, which are word bytes, as /dev/zero gives them: the word is read to its
// end, the name after it comes next, and the memory held meanwhile stays far below the word.
TEST(RankingNameWordTest, AHugeWordIsReadToItsEndInBoundedMemory) {
    constexpr std::size_t HUGE_WORD = std::size_t{32} << 20;
    constexpr long BOUND_KB = 8 << 10;
    testing::LongInput bytes('\0', HUGE_WORD, " name");
    std::istream in(&bytes);
    if (!testing::resetPeakMemory()) GTEST_SKIP() << "this system cannot reset the peak of a process's memory";
    const std::optional<long> before = testing::peakMemoryKb();
    ASSERT_TRUE(before);

    const std::optional<std::string> word = readWord(in);
    const std::optional<long> peak = testing::peakMemoryKb();
    ASSERT_TRUE(peak);
    EXPECT_EQ(bytes.served(), HUGE_WORD + 5) << "the whole word read";
    EXPECT_EQ(word, std::string(WORD_CAP, '\0'));
    EXPECT_LT(*peak - *before, BOUND_KB) << "peak grew by " << *peak - *before << " kB over a word of "
                                         << (HUGE_WORD >> 10) << " kB";
    EXPECT_EQ(readWord(in), "name");
}

}  // namespace
}  // namespace tsubahaki::ranking
