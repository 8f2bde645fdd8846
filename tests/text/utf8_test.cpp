#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tsubahaki::text {
namespace {

struct DecodeCase {
    const char* what;
    std::string bytes;
    Utf8Sequence expected;
};

constexpr Utf8Status VALID = Utf8Status::Valid;
constexpr Utf8Status INVALID = Utf8Status::Invalid;
constexpr Utf8Status TRUNCATED = Utf8Status::Truncated;

TEST(Utf8Test, DecodesOneWellFormedCharacterAndNoMore) {
    const DecodeCase cases[] = {
        {"NUL", std::string(1, '\0'), {VALID, 1, 0}},
        {"ASCII, then more", "Az", {VALID, 1, 'A'}},
        {"DEL", "\x7F", {VALID, 1, 0x7F}},
        {"lowest two-byte", "\xC2\x80", {VALID, 2, 0x80}},
        {"e acute", "\xC3\xA9", {VALID, 2, 0xE9}},
        {"highest two-byte", "\xDF\xBF", {VALID, 2, 0x7FF}},
        {"lowest three-byte", "\xE0\xA0\x80", {VALID, 3, 0x800}},
        {"hiragana a, then more", "\xE3\x81\x82\xE3", {VALID, 3, 0x3042}},
        {"half-width katakana a", "\xEF\xBD\xB1", {VALID, 3, 0xFF71}},
        {"just below the surrogates", "\xED\x9F\xBF", {VALID, 3, 0xD7FF}},
        {"just above the surrogates", "\xEE\x80\x80", {VALID, 3, 0xE000}},
        {"U+FFFF", "\xEF\xBF\xBF", {VALID, 3, 0xFFFF}},
        {"lowest four-byte", "\xF0\x90\x80\x80", {VALID, 4, 0x10000}},
        {"an emoji", "\xF0\x9F\x98\x80", {VALID, 4, 0x1F600}},
        {"the last code point", "\xF4\x8F\xBF\xBF", {VALID, 4, 0x10FFFF}},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.what;
}

// An invalid sequence's length is where decoding starts again: at the byte that broke it.
TEST(Utf8Test, MalformedBytesAreInvalidUpToTheByteThatBreaksThem) {
    const DecodeCase cases[] = {
        {"a lone continuation byte", "\x80", {INVALID, 1, 0}},
        {"the highest continuation byte", "\xBF\x80", {INVALID, 1, 0}},
        {"overlong lead C0", "\xC0\xAF", {INVALID, 1, 0}},
        {"overlong lead C1", "\xC1\xBF", {INVALID, 1, 0}},
        {"lead past U+10FFFF", "\xF5\x80\x80\x80", {INVALID, 1, 0}},
        {"FE", "\xFE\xFF", {INVALID, 1, 0}},
        {"FF", "\xFF", {INVALID, 1, 0}},
        {"overlong three-byte", "\xE0\x80\xAF", {INVALID, 1, 0}},
        {"overlong three-byte, highest", "\xE0\x9F\xBF", {INVALID, 1, 0}},
        {"overlong three-byte, cut off", "\xE0\x80", {INVALID, 1, 0}},
        {"a surrogate", "\xED\xA0\x80", {INVALID, 1, 0}},
        {"overlong four-byte", "\xF0\x80\x80\x80", {INVALID, 1, 0}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {INVALID, 1, 0}},
        {"ASCII where a continuation belongs", "\xE3\x81w", {INVALID, 2, 0}},
        {"a new lead where a continuation belongs", "\xE3\xE3\x81\x82", {INVALID, 1, 0}},
        {"four-byte broken at its last byte", "\xF0\x9F\x98\x03", {INVALID, 3, 0}},
        {"two-byte lead before ASCII", "\xC3" "A", {INVALID, 1, 0}},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.what;
}

TEST(Utf8Test, AWellFormedStartCutOffByTheEndIsTruncated) {
    const DecodeCase cases[] = {
        {"two-byte lead alone", "\xC3", {TRUNCATED, 1, 0}},
        {"three-byte, one short", "\xE3\x81", {TRUNCATED, 2, 0}},
        {"four-byte lead alone", "\xF0", {TRUNCATED, 1, 0}},
        {"four-byte, one short", "\xF0\x9F\x98", {TRUNCATED, 3, 0}},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.what;
}

struct EncodeCase {
    char32_t codePoint;
    std::string bytes;
};

TEST(Utf8Test, EncodesEachCodePointInItsShortestForm) {
    const EncodeCase cases[] = {
        {0x41, "A"},          {0x7F, "\x7F"},         {0x80, "\xC2\x80"},         {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"}, {0x3042, "\xE3\x81\x82"}, {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, ""},         {0xDFFF, ""},           {0x110000, ""},             {0xFFFFFFFF, ""},
    };
    for (const EncodeCase& c : cases) EXPECT_EQ(encodeUtf8(c.codePoint), c.bytes) << std::hex << static_cast<unsigned>(c.codePoint);
}

TEST(Utf8Test, EveryCodePointDecodesBackFromItsEncoding) {
    int mismatches = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string bytes = encodeUtf8(c);
        const Utf8Sequence decoded = decodeUtf8(bytes);
        if (!(decoded == Utf8Sequence{Utf8Status::Valid, bytes.size(), c})) {
            if (++mismatches <= 5) ADD_FAILURE() << "code point " << std::hex << static_cast<unsigned>(c);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tsubahaki::text
