#include "text/text_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>


namespace tsubahaki::text {
namespace {

struct ConversionCase {
    const char* what;
    std::string from;
    std::string to;
};

TEST(TextCodecTest, Utf8ThatHasNoCp932FormOrIsMalformedBecomesOneQuestionMarkEach) {
    const ConversionCase cases[] = {
        {"half-width katakana", "ｱｲ", "\xB1\xB2"},
        {"hiragana", "あ", "\x82\xA0"},
        {"an emoji has no code-page-932 form", "a\xF0\x9F\x98\x80" "b", "a?b"},
        {"a cut-off character", "x\xE3\x81", "x?"},
        {"a lone continuation byte", "\x80z", "?z"},
        {"a broken character keeps the letters after it", "\xE3" "AB", "?AB"},
        {"broken at its third byte", "\xE3\x81" "AB", "?AB"},
        {"an overlong form", "\xC0\xAF" "A", "??A"},
        {"a surrogate", "\xED\xA0\x80" "A", "???A"},
    };
    for (const ConversionCase& c : cases) EXPECT_EQ(utf8ToCp932(c.from), c.to) << c.what;
}

TEST(TextCodecTest, Cp932ThatIsMalformedBecomesOneQuestionMarkEach) {
    const ConversionCase cases[] = {
        {"hiragana", "\x82\xA0", "あ"},
        {"a lead byte at the end", "\x82\xA0\x82", "あ?"},
        {"a lead byte before a byte that cannot trail keeps that byte", "\x82 B", "? B"},
        {"a byte outside the code page", "A\xFF" "B", "A?B"},
    };
    for (const ConversionCase& c : cases) EXPECT_EQ(cp932ToUtf8(c.from), c.to) << c.what;
}

TEST(TextCodecTest, OneConverterServesManyTextsWithoutCarryingAnythingOver) {
    TextConverter toCp932(Conversion::Utf8ToCp932);
    TextConverter toUtf8(Conversion::Cp932ToUtf8);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(toCp932("x\xE3\x81"), "x?") << "a cut-off tail is not kept for the next text";
        EXPECT_EQ(toCp932("工場長"), utf8ToCp932("工場長"));
        EXPECT_EQ(toUtf8(utf8ToCp932("工場長")), "工場長");
    }
    TextConverter moved = std::move(toUtf8);
    EXPECT_EQ(moved("\x82\xA0"), "あ") << "a moved converter keeps its conversion open";
}

TEST(TextCodecTest, LocaleCodesetPicksTheTerminalEncoding) {
    for (const char* name : {"CP932", "SHIFT_JIS", "sjis", "Shift-JIS", "WINDOWS-31J"}) {
        EXPECT_EQ(terminalEncodingForCodeset(name), TerminalEncoding::Cp932) << name;
    }
    for (const char* name : {"UTF-8", "ANSI_X3.4-1968", "EUC-JP", ""}) {
        EXPECT_EQ(terminalEncodingForCodeset(name), TerminalEncoding::Utf8) << name;
    }
    EXPECT_EQ(cp932ForTerminal(utf8ToCp932("工場長"), TerminalEncoding::Cp932), utf8ToCp932("工場長"));
    EXPECT_EQ(cp932ForTerminal(utf8ToCp932("工場長"), TerminalEncoding::Utf8), "工場長");
}

TEST(IconvDescriptorTest, AnUnknownEncodingLeavesItClosedAndAMoveHandsTheConversionOver) {
    EXPECT_FALSE(IconvDescriptor("NO-SUCH-ENCODING", "UTF-8").isOpen());
    IconvDescriptor first("UTF-8", "CP932");
    ASSERT_TRUE(first.isOpen());
    IconvDescriptor second = std::move(first);
    EXPECT_FALSE(first.isOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_TRUE(second.isOpen());
    IconvDescriptor third("UTF-8", "UTF-8");
    third = std::move(second);  // closes third's own conversion first
    EXPECT_TRUE(third.isOpen());
    EXPECT_FALSE(second.isOpen());  // NOLINT(bugprone-use-after-move)

    char source[] = "\x82\xA0";
    char target[8] = {};
    char* in = source;
    char* out = target;
    std::size_t inLeft = 2;
    std::size_t outLeft = sizeof target;
    EXPECT_EQ(third.convert(&in, &inLeft, &out, &outLeft), 0u);
    EXPECT_EQ(std::string(target, sizeof target - outLeft), "あ");
}

}  // namespace
}  // namespace tsubahaki::text
