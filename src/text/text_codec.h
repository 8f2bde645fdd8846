#pragma once

#include <string>
#include <string_view>

#include "text/conversion.h"
#include "text/iconv_descriptor.h"

namespace tsubahaki::text {

// How the terminal encodes text: code page 932 itself, or UTF-8 (every other locale).
enum class TerminalEncoding { Cp932, Utf8 };

// The terminal encoding for a locale's character set name (nl_langinfo(CODESET)).
TerminalEncoding terminalEncodingForCodeset(std::string_view codeset);

// The terminal encoding of the current LC_CTYPE locale.
TerminalEncoding terminalEncodingFromLocale();

// Converts text one way between UTF-8 and code page 932, keeping its iconv conversion open for
// every text it is given. A character with no form in the target, or a malformed one in the
// source, becomes "?"; nothing else is lost or added.
class TextConverter {
public:
    explicit TextConverter(Conversion conversion);

    std::string operator()(std::string_view source);

private:
    Conversion conversion_;
    IconvDescriptor descriptor_;
};

// The conversions through one shared converter per direction.
std::string utf8ToCp932(std::string_view utf8);
std::string cp932ToUtf8(std::string_view cp932);

// Code-page-932 text as the terminal shows it.
std::string cp932ForTerminal(std::string_view cp932, TerminalEncoding encoding);

}  // namespace tsubahaki::text
