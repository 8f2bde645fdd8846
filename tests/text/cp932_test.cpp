#include "text/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace tsubahaki::text {
namespace {

struct ByteRange {
    unsigned first;
    unsigned last;
};

// Whether each of the 256 bytes passes a rule, from the ranges that pass it.
void expectExactly(bool (*rule)(unsigned char), std::initializer_list<ByteRange> passing, const char* name) {
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        bool expected = false;
        for (const ByteRange& range : passing) expected = expected || (byte >= range.first && byte <= range.last);
        EXPECT_EQ(rule(static_cast<unsigned char>(byte)), expected) << name << " of byte " << byte;
    }
}

TEST(Cp932Test, EachByteRuleHoldsForExactlyItsRanges) {
    expectExactly(isCp932LeadByte, {{0x81, 0x9F}, {0xE0, 0xFC}}, "lead");
    expectExactly(isCp932TrailByte, {{0x40, 0x7E}, {0x80, 0xFC}}, "trail");
    expectExactly(isCp932HalfWidthKana, {{0xA1, 0xDF}}, "half-width kana");
}

struct CharacterCase {
    const char* what;
    std::string text;
    std::size_t offset;
    Cp932Character expected;
};

TEST(Cp932Test, TheCharacterAtAnOffsetTakesATrailByteOnlyWhenOneFollows) {
    const CharacterCase cases[] = {
        {"ASCII", "A", 0, {'A', 1}},
        {"half-width kana", "\xB1", 0, {0xB1, 1}},
        {"hiragana a", "\x82\xA0", 0, {0x82A0, 2}},
        {"lowest lead, lowest trail", "\x81\x40", 0, {0x8140, 2}},
        {"highest lead, highest trail", "\xFC\xFC", 0, {0xFCFC, 2}},
        {"trail 0x7E", "\xE0\x7E", 0, {0xE07E, 2}},
        {"trail 0x80", "\x9F\x80", 0, {0x9F80, 2}},
        {"a trail byte that is itself a lead byte", "\x82\x82", 0, {0x8282, 2}},
        {"lead byte at the end", "A\x82", 1, {0x82, 1}},
        {"lead before a space", "\x82 ", 0, {0x82, 1}},
        {"lead before a control byte", "\x82\n", 0, {0x82, 1}},
        {"lead before 0x3F", "\x82\x3F", 0, {0x82, 1}},
        {"lead before 0x7F", "\x82\x7F", 0, {0x82, 1}},
        {"lead before 0xFD", "\x82\xFD", 0, {0x82, 1}},
        {"0x80 leads nothing", "\x80\x40", 0, {0x80, 1}},
        {"0xA0 leads nothing", "\xA0\x40", 0, {0xA0, 1}},
        {"0xFD leads nothing", "\xFD\x40", 0, {0xFD, 1}},
        {"at an offset inside the text", "ab\x88\xEA", 2, {0x88EA, 2}},
    };
    for (const CharacterCase& c : cases) {
        const Cp932Character got = cp932CharacterAt(c.text, c.offset);
        EXPECT_EQ(got.code, c.expected.code) << c.what;
        EXPECT_EQ(got.length, c.expected.length) << c.what;
    }
}

TEST(Cp932Test, TheCharacterAtAnOffsetNeverReadsPastTheText) {
    const std::string backing = "\x82\xA0";
    EXPECT_EQ(cp932CharacterAt(std::string_view(backing).substr(0, 1), 0), (Cp932Character{0x82, 1}))
        << "the trail byte after the view's end is not the view's";
}

struct ShownCase {
    const char* what;
    Cp932Character character;
    bool shown;
};

TEST(Cp932Test, ControlBytesAndLoneLeadBytesAreNotSentAsTheyAre) {
    const ShownCase cases[] = {
        {"space", {' ', 1}, true},          {"tilde", {'~', 1}, true},
        {"half-width kana", {0xB1, 1}, true}, {"a byte outside the code page", {0xFF, 1}, true},
        {"a double-byte character", {0x82A0, 2}, true},
        {"NUL", {0x00, 1}, false},          {"line feed", {'\n', 1}, false},
        {"escape", {0x1B, 1}, false},       {"unit separator", {0x1F, 1}, false},
        {"DEL", {0x7F, 1}, false},          {"a lone lead byte", {0x81, 1}, false},
        {"the last lead byte", {0xFC, 1}, false},
    };
    for (const ShownCase& c : cases) EXPECT_EQ(showsAsItself(c.character), c.shown) << c.what;
}

}  // namespace
}  // namespace tsubahaki::text
