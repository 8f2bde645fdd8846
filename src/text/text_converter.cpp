#include <langinfo.h>

#include <array>
#include <cerrno>

#include "text/cp932.h"
#include "text/text_codec.h"
#include "text/utf8.h"

namespace tsubahaki::text {
namespace {

// The bytes one bad character of the source takes (at least one): where iconv stopped, the
// character it could not convert, or the malformed bytes up to where a character may start.
std::size_t badCharacterLength(Conversion conversion, std::string_view rest) {
    return conversion == Conversion::Utf8ToCp932 ? decodeUtf8(rest).length : cp932CharacterAt(rest, 0).length;
}

}  // namespace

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

}  // namespace tsubahaki::text
