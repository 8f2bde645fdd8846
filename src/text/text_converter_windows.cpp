#include <windows.h>

#include <algorithm>

#include "text/cp932.h"
#include "text/text_codec.h"
#include "text/utf8.h"

namespace tsubahaki::text {
namespace {

constexpr UINT CP932 = 932;

// One character's bytes in one code page to UTF-16, refusing what the code page does not define.
std::wstring wideOf(UINT codePage, std::string_view bytes) {
    wchar_t wide[4];
    const int got = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                        wide, 4);
    return got > 0 ? std::wstring(wide, static_cast<std::size_t>(got)) : std::wstring();
}

// UTF-16 to a code page, refusing a character that has no form there: code page 932 would
// otherwise give its nearest look-alike or its default character.
std::string bytesOf(UINT codePage, const std::wstring& wide) {
    char bytes[16];
    BOOL usedDefault = FALSE;
    BOOL* refusal = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int got = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), bytes,
                                        sizeof bytes, nullptr, refusal);
    if (got <= 0 || usedDefault) return {};
    return std::string(bytes, static_cast<std::size_t>(got));
}

// The bytes of the source's next character, or of the malformed bytes up to where one may start.
std::size_t characterLength(Conversion conversion, std::string_view rest) {
    return conversion == Conversion::Utf8ToCp932 ? decodeUtf8(rest).length : cp932CharacterAt(rest, 0).length;
}

std::string convertCharacter(Conversion conversion, std::string_view character) {
    const UINT from = conversion == Conversion::Utf8ToCp932 ? CP_UTF8 : CP932;
    const UINT to = conversion == Conversion::Utf8ToCp932 ? CP932 : CP_UTF8;
    const std::wstring wide = wideOf(from, character);
    return wide.empty() ? std::string() : bytesOf(to, wide);
}

}  // namespace

// A Windows console tells its own code page; the locale's character set says nothing of it.
TerminalEncoding terminalEncodingFromLocale() {
    return GetConsoleOutputCP() == CP932 ? TerminalEncoding::Cp932 : TerminalEncoding::Utf8;
}

// The Windows API's own code page 932, not iconv's: the player's system converts the same way
// everywhere else. The iconv descriptor is never opened here.
TextConverter::TextConverter(Conversion conversion) : conversion_(conversion), descriptor_("", "") {}

// Character by character, so that one with no form in the target (or malformed in the source)
// becomes "?" alone and the rest is kept, as the iconv conversion does.
std::string TextConverter::operator()(std::string_view source) {
    std::string output;
    std::size_t at = 0;
    while (at < source.size()) {
        const std::size_t length = std::max<std::size_t>(1, characterLength(conversion_, source.substr(at)));
        const std::string converted = convertCharacter(conversion_, source.substr(at, length));
        output += converted.empty() ? std::string("?") : converted;
        at += length;
    }
    return output;
}

}  // namespace tsubahaki::text
