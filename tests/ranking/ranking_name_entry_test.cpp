#include "ranking/name_entry.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

#include "long_input.h"
#include "ranking/ranking_phase.h"
#include "ranking/ranking_record.h"
#include "ranking_test_files.h"
#include "text/text_codec.h"

namespace tsubahaki::ranking {
namespace {

using testing::record;

const std::string PROMPT = "■名前(半角15字以内)：";
const std::string REFUSAL = "半角15字以内で入力して下さい。\n";

enum class Terminal { Cp932, Utf8 };

// One name entry on string streams, as a terminal of the given encoding would type it.
struct NameEntry {
    explicit NameEntry(const std::string& typed, Terminal terminal = Terminal::Cp932)
        : in(typed), names(in, terminal == Terminal::Utf8 ? StreamNameInput::Converter(text::utf8ToCp932) : nullptr) {}
    std::string shown() const { return text::cp932ToUtf8(out.str()); }
    std::string unread() {
        in.clear();
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    StreamNameInput names;
    RankingIo io{out, err, names};
};

std::string repeated(const std::string& text, std::size_t times) {
    std::string all;
    for (std::size_t i = 0; i < times; ++i) all += text;
    return all;
}

std::string promptsWithRefusals(int refusals) {
    std::string shown = PROMPT;
    for (int i = 0; i < refusals; ++i) shown += REFUSAL + PROMPT;
    return shown;
}

TEST(RankingNameEntryTest, StoresTheFirstWordShortEnoughInCodePage932) {
    struct Case {
        const char* what;
        std::string typed;
        Terminal terminal;
        std::string name;  // as stored, in code page 932
        int refusals;
        std::string rest;
    };
    const std::string sevenKana = "あいうえおかき";  // 21 bytes of UTF-8, 14 of code page 932
    const std::string eightKana = "あいうえおかきく";
    const Case cases[] = {
        {"15 bytes", "ABCDEFGHIJKLMNO\n", Terminal::Cp932, "ABCDEFGHIJKLMNO", 0, "\n"},
        {"16 bytes", "ABCDEFGHIJKLMNOP\nxyz\n", Terminal::Cp932, "xyz", 1, "\n"},
        {"40 bytes", std::string(40, 'q') + "\nok\n", Terminal::Cp932, "ok", 1, "\n"},
        {"7 kana in UTF-8", sevenKana + "\n", Terminal::Utf8, text::utf8ToCp932(sevenKana), 0, "\n"},
        {"8 kana in UTF-8", eightKana + "\nok\n", Terminal::Utf8, "ok", 1, "\n"},
        {"7 kana in CP932", text::utf8ToCp932(sevenKana) + "\n", Terminal::Cp932,
         text::utf8ToCp932(sevenKana), 0, "\n"},
        {"8 kana in CP932", text::utf8ToCp932(eightKana) + " ok", Terminal::Cp932, "ok", 1, ""},
        {"no CP932 form", "a\xF0\x9F\x98\x80z\n", Terminal::Utf8, "a?z", 0, "\n"},
        {"two words", "first second\n", Terminal::Cp932, "first", 0, " second\n"},
        {"long then short on one line", "abcdefghijklmnopq ab\n", Terminal::Cp932, "ab", 1, "\n"},
        {"empty line first", "\n   \nword\n", Terminal::Cp932, "word", 0, "\n"},
        {"word at the end of input", "last", Terminal::Cp932, "last", 0, ""},
        {"end of input", "", Terminal::Cp932, "", 0, ""},
        {"only white space", " \n\t\n", Terminal::Cp932, "", 0, ""},
        {"refused, then end of input", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", Terminal::Cp932, "", 1, ""},
        {"a word past the cap", std::string(WORD_CAP + 40, 'q') + " ok\n", Terminal::Cp932, "ok", 1, "\n"},
        {"kana past the cap in UTF-8", repeated("あ", 30) + " ok", Terminal::Utf8, "ok", 1, ""},
        {"four-byte characters up to the cap", repeated("\xF0\x9F\x98\x80", WORD_CAP / 4) + "\nok\n",
         Terminal::Utf8, "ok", 1, "\n"},
    };
    for (const Case& c : cases) {
        NameEntry entry(c.typed, c.terminal);
        RankingRecord named = record("OLD-NAME-OLD-NAME", 777);
        storeName(named, askName(entry.io));
        EXPECT_EQ(nameOf(named), c.name) << c.what;
        EXPECT_EQ(named.pay, 777) << c.what;
        EXPECT_EQ(entry.shown(), promptsWithRefusals(c.refusals)) << c.what;
        EXPECT_EQ(entry.unread(), c.rest) << c.what;
        EXPECT_EQ(entry.err.str(), "") << c.what;
    }
}

// A word of 16 MB, which no one holds whole, is refused as any word too long, once.
TEST(RankingNameEntryTest, AHugeWordIsRefusedOnceAndTheNextWordIsTheName) {
    struct Case {
        const char* what;
        std::string tail;
        std::string name;
    };
    const Case cases[] = {{"a name after it", "\nok\n", "ok"}, {"input ends after it", "", ""}};
    for (const Case& c : cases) {
        testing::LongInput bytes('\0', std::size_t{16} << 20, c.tail);
        std::istream in(&bytes);
        std::ostringstream out;
        std::ostringstream err;
        StreamNameInput names(in, text::utf8ToCp932);
        RankingIo io{out, err, names};
        EXPECT_EQ(askName(io), c.name) << c.what;
        EXPECT_EQ(text::cp932ToUtf8(out.str()), promptsWithRefusals(1)) << c.what;
    }
}

TEST(RankingNameEntryTest, EndOfInputLeavesTheNewEntryNamelessNotNamedAfterTheOneItMovedDown) {
    RankingTable table{record("abc", 500)};
    const std::optional<std::size_t> place = placeResult(table, 600);
    ASSERT_EQ(place, 0u);
    NameEntry entry("");
    storeName(table[*place], askName(entry.io));
    EXPECT_EQ(nameOf(table[0]), "");
    EXPECT_EQ(nameOf(table[1]), "abc");
    EXPECT_EQ(entry.shown(), PROMPT);
}

TEST(RankingNameEntryTest, EndOfInputEndsTheEntryEvenOverANameFieldWithoutNul) {
    NameEntry entry("");
    RankingRecord named = record(std::string(NAME_FIELD_SIZE, 'X'), 500);
    storeName(named, askName(entry.io));
    EXPECT_EQ(std::string(named.name.data(), NAME_FIELD_SIZE), std::string(1, '\0') + std::string(19, 'X'));
    EXPECT_EQ(entry.shown(), PROMPT) << "asked once";
}

TEST(RankingNameEntryTest, TheStoredNameLeavesTheRestOfTheFieldAsItWas) {
    NameEntry entry("xy\n");
    RankingRecord named = record("ABCDEFGHIJKLMNOPQRS", 0);
    storeName(named, askName(entry.io));
    EXPECT_EQ(std::string(named.name.data(), NAME_FIELD_SIZE), std::string("xy\0DEFGHIJKLMNOPQRS\0", 20));
}

TEST(RankingNameEntryTest, ThePromptIsFlushedBeforeInputIsRead) {
    // Input without a buffer of its own, noting what had been flushed when a byte was first wanted.
    struct WatchedInput : std::streambuf {
        explicit WatchedInput(std::stringbuf& flushedTo) : flushed(flushedTo) {}
        int_type underflow() override {
            note();
            return at < typed.size() ? traits_type::to_int_type(typed[at]) : traits_type::eof();
        }
        int_type uflow() override {
            note();
            return at < typed.size() ? traits_type::to_int_type(typed[at++]) : traits_type::eof();
        }
        void note() {
            if (!noted) seenAtFirstRead = flushed.str();
            noted = true;
        }
        std::stringbuf& flushed;
        std::string typed = "name\n";
        std::size_t at = 0;
        bool noted = false;
        std::string seenAtFirstRead;
    };
    std::stringbuf flushed;
    testing::FlushOnlyBuffer flushOnly(flushed);
    std::ostream out(&flushOnly);
    std::ostringstream err;
    WatchedInput watched(flushed);
    std::istream in(&watched);
    StreamNameInput names{in};
    RankingIo io{out, err, names};
    RankingRecord named;
    storeName(named, askName(io));
    EXPECT_EQ(text::cp932ToUtf8(watched.seenAtFirstRead), PROMPT);
    EXPECT_EQ(nameOf(named), "name");
}

TEST(RankingNameEntryTest, TheInputLearnsEachPromptJustAfterItIsShown) {
    // Words handed over one by one, noting each prompt it is told of and what was shown by then.
    struct PromptedNames : NameInput {
        explicit PromptedNames(const std::ostringstream& shownTo) : shown(shownTo) {}
        void promptShown(std::string_view prompt) override {
            prompts.emplace_back(prompt);
            shownAtPrompt.push_back(shown.str());
        }
        std::optional<std::string> nextWord() override {
            if (next == words.size()) return std::nullopt;
            return words[next++];
        }
        const std::ostringstream& shown;
        std::vector<std::string> words{"ABCDEFGHIJKLMNOPQ", "ok"};
        std::size_t next = 0;
        std::vector<std::string> prompts;
        std::vector<std::string> shownAtPrompt;
    };
    std::ostringstream out;
    std::ostringstream err;
    PromptedNames names(out);
    RankingIo io{out, err, names};
    EXPECT_EQ(askName(io), "ok");
    ASSERT_EQ(names.prompts.size(), 2u) << "once, and again after the refusal";
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(text::cp932ToUtf8(names.prompts[i]), PROMPT);
        EXPECT_EQ(text::cp932ToUtf8(names.shownAtPrompt[i]), promptsWithRefusals(static_cast<int>(i)));
    }
}

}  // namespace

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
