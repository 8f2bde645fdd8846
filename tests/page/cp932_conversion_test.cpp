/*
 * Runs the page's code page 932 converter in both directions and checks it against
 * text::utf8ToCp932 and text::cp932ToUtf8. The tests go through one helper that owns the output
 * buffer and gathers the result, the errno, the written bytes and the input left over. The failure
 * cases pin the iconv contract: which error is set, what was written before it, and where the
 * input pointer stops.
 */
#include "page/cp932_conversion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "text/text_codec.h"

namespace tsubahaki::page {
namespace {

struct Converted {
    std::size_t result;
    int error;
    std::string output;
    std::size_t inputLeft;
};

Converted convert(text::Conversion direction, const std::string& input, std::size_t room = 256) {
    std::string output(room, '\0');
    // The converter takes a pointer to non-const char for its input, as iconv does, hence the
    // cast.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = room;
    // Cleared first, so a non-zero error in the result was set during this call.
    errno = 0;
    const std::size_t result = convertCp932(direction, &in, &inLeft, &out, &outLeft);
    // Cuts off the unused zero filling: with room 2 and outLeft 1, one byte remains.
    output.resize(room - outLeft);
    return {result, errno, output, inLeft};
}

// Texts with the characters where code page 932 and plain Shift_JIS part: the wave dash and the
// minus sign as code page 932 maps them, the NEC and IBM rows, half-width katakana, the backslash.
const char* const TEXTS[] = {
    "なにかキーを押してね", "[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…", "～－∥￢", "①②Ⅰ㈱", "髙﨑", "C:\\~",
};

TEST(Cp932ConversionTest, ConvertsAsThisMachinesIconvConvertsCodePage932) {
    for (const char* utf8 : TEXTS) {
        const std::string cp932 = text::utf8ToCp932(utf8);
        ASSERT_EQ(cp932.find('?'), std::string::npos) << "every character has a form: " << utf8;
        const Converted encoded = convert(text::Conversion::Utf8ToCp932, utf8);
        EXPECT_EQ(encoded.result, 0u) << utf8;
        EXPECT_EQ(encoded.output, cp932) << utf8;
        const Converted decoded = convert(text::Conversion::Cp932ToUtf8, cp932);
        EXPECT_EQ(decoded.output, text::cp932ToUtf8(cp932)) << utf8;
    }
}

TEST(Cp932ConversionTest, StopsAsIconvDoesAtWhatItCannotConvert) {
    // The literal is split because a "b" directly after \x80 would be read as another hex digit.
    // The emoji's four bytes and the "b" make the five left over.
    const Converted emoji = convert(text::Conversion::Utf8ToCp932, "a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(emoji.result, static_cast<std::size_t>(-1));
    EXPECT_EQ(emoji.error, EILSEQ) << "no form in code page 932";
    EXPECT_EQ(emoji.output, "a");
    EXPECT_EQ(emoji.inputLeft, 5u) << "the input points at the character";

    const Converted cut = convert(text::Conversion::Utf8ToCp932, "a\xE3\x81");
    EXPECT_EQ(cut.error, EINVAL) << "the input ends inside a character";
    EXPECT_EQ(cut.inputLeft, 2u);

    const Converted malformed = convert(text::Conversion::Utf8ToCp932, "\xFF");
    EXPECT_EQ(malformed.error, EILSEQ);

    const Converted leadAtEnd = convert(text::Conversion::Cp932ToUtf8, "a\x82");
    EXPECT_EQ(leadAtEnd.error, EINVAL);
    EXPECT_EQ(leadAtEnd.output, "a");

    // The input is four bytes; "a" takes one of the two bytes of room, and the three bytes of あ
    // stay unread.
    const Converted full = convert(text::Conversion::Utf8ToCp932, "aあ", 2);
    EXPECT_EQ(full.error, E2BIG) << "a double-byte character does not fit the one byte left";
    EXPECT_EQ(full.output, "a");
    EXPECT_EQ(full.inputLeft, 3u);

    char* none = nullptr;
    std::size_t zero = 0;
    EXPECT_EQ(convertCp932(text::Conversion::Utf8ToCp932, &none, &zero, &none, &zero), 0u) << "a reset keeps nothing";
}

}  // namespace
}  // namespace tsubahaki::page
