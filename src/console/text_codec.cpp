#include "console/text_codec.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

namespace tsubahaki::console {
namespace {

std::string upperAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::size_t cp932SequenceLength(unsigned char lead) { return isCp932LeadByte(lead) ? 2 : 1; }

// Converts with iconv; an unconvertible or malformed character becomes '?', found by its length
// in the source encoding.
std::string convert(std::string_view input, const char* to, const char* from,
                    std::size_t (*sequenceLength)(unsigned char)) {
    std::string output;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
    std::array<char, 256> buffer{};
    char* in = const_cast<char*>(input.data());  // iconv takes char** but does not write the input
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer.data(), buffer.size() - outLeft);
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip the bad character (or the cut-off tail) and mark it.
        const std::size_t skip = std::min(inLeft, sequenceLength(static_cast<unsigned char>(*in)));
        in += skip;
        inLeft -= skip;
        output.push_back('?');
    }
    iconv_close(cd);
    return output;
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

bool isCp932LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

std::string utf8ToCp932(std::string_view utf8) { return convert(utf8, "CP932", "UTF-8", utf8SequenceLength); }

std::string cp932ToUtf8(std::string_view cp932) { return convert(cp932, "UTF-8", "CP932", cp932SequenceLength); }

std::string cp932ForTerminal(std::string_view cp932, TerminalEncoding encoding) {
    return encoding == TerminalEncoding::Cp932 ? std::string(cp932) : cp932ToUtf8(cp932);
}

}  // namespace tsubahaki::console
