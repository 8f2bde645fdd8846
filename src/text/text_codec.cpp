#include "text/text_codec.h"

#include <algorithm>
#include <cctype>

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

}  // namespace

TerminalEncoding terminalEncodingForCodeset(std::string_view codeset) {
    static constexpr std::string_view CP932_NAMES[] = {"CP932", "SHIFT_JIS", "SHIFT-JIS", "SJIS",
                                                       "MS932", "WINDOWS-31J", "IBM-943", "MS_KANJI"};
    const std::string name = upperAscii(codeset);
    return std::find(std::begin(CP932_NAMES), std::end(CP932_NAMES), name) != std::end(CP932_NAMES)
               ? TerminalEncoding::Cp932
               : TerminalEncoding::Utf8;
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
