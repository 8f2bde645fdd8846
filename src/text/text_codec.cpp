#include "text/text_codec.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

#include "text/cp932.h"
#include "text/utf8.h"

namespace tsubahaki::text {
namespace {

std::string upperAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// The bytes one bad character of the source takes (at least one): where iconv stopped, the
// character it could not convert, or the malformed bytes up to where a character may start.
std::size_t badCharacterLength(Conversion conversion, std::string_view rest) {
    return conversion == Conversion::Utf8ToCp932 ? decodeUtf8(rest).length : cp932CharacterAt(rest, 0).length;
}

}  // namespace

TerminalEncoding terminalEncodingForCodeset(std::string_view codeset) {
    static constexpr std::string_view CP932_NAMES[] = {"CP932", "SHIFT_JIS", "SHIFT-JIS", "SJIS",
                                                       "MS932", "WINDOWS-31J", "IBM-943", "MS_KANJI"};
    const std::string name = upperAscii(codeset);
    return std::find(std::begin(CP932_NAMES), std::end(CP932_NAMES), name) != std::end(CP932_NAMES)
               ? TerminalEncoding::Cp932
               : TerminalEncoding::Utf8;
}

TerminalEncoding terminalEncodingFromLocale() { return terminalEncodingForCodeset(nl_langinfo(CODESET)); }

TextConverter::TextConverter(Conversion conversion)
    : conversion_(conversion),
      descriptor_(conversion == Conversion::Utf8ToCp932 ? IconvDescriptor("CP932", "UTF-8")
                                                        : IconvDescriptor("UTF-8", "CP932")) {}

std::string TextConverter::operator()(std::string_view source) {
    if (!descriptor_.isOpen()) return std::string(source);
    descriptor_.reset();
    std::string output;
    std::array<char, 256> buffer{};
    char* in = const_cast<char*>(source.data());  // iconv takes char** but does not write the input
    std::size_t inLeft = source.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = descriptor_.convert(&in, &inLeft, &out, &outLeft);
        output.append(buffer.data(), buffer.size() - outLeft);
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip the bad character (or the cut-off tail) and mark it.
        const std::size_t skip = badCharacterLength(conversion_, std::string_view(in, inLeft));
        in += skip;
        inLeft -= skip;
        output.push_back('?');
    }
    return output;
}

std::string utf8ToCp932(std::string_view utf8) {
    static TextConverter converter(Conversion::Utf8ToCp932);
    return converter(utf8);
}

std::string cp932ToUtf8(std::string_view cp932) {
    static TextConverter converter(Conversion::Cp932ToUtf8);
    return converter(cp932);
}

std::string cp932ForTerminal(std::string_view cp932, TerminalEncoding encoding) {
    return encoding == TerminalEncoding::Cp932 ? std::string(cp932) : cp932ToUtf8(cp932);
}

}  // namespace tsubahaki::text
