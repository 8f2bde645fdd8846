#include <algorithm>

#include "ranking/name_entry.h"
#include "server/proof/run_proof.h"
#include "text/text_codec.h"

namespace tsubahaki::server::proof {
namespace {

bool isControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::optional<std::string> refused(std::string& error, std::string reason) {
    error = std::move(reason);
    return std::nullopt;
}

// The converter turns a character it has no form for into "?", which would be a name nobody
// typed: a name is taken only when its code-page-932 bytes come back as the very same UTF-8.
// Converters are made per call, as names may be checked on more than one thread.
std::optional<std::string> toCp932Exactly(std::string_view utf8) {
    std::string cp932 = text::TextConverter(text::Conversion::Utf8ToCp932)(utf8);
    if (text::TextConverter(text::Conversion::Cp932ToUtf8)(cp932) != utf8) return std::nullopt;
    // Without the code page (iconv lacking it) the text comes back untouched: nothing was checked.
    if (cp932 == utf8 && std::any_of(utf8.begin(), utf8.end(), [](char c) { return c & 0x80; })) return std::nullopt;
    return cp932;
}

}  // namespace

std::optional<std::string> validNameCp932(std::string_view utf8, std::string& error) {
    if (utf8.empty()) return refused(error, "the name is empty");
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return ranking::isWordSeparator(c); })) {
        return refused(error, "the name holds a space: the game takes one word");
    }
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return isControlByte(static_cast<unsigned char>(c)); })) {
        return refused(error, "the name holds a control character");
    }
    std::optional<std::string> cp932 = toCp932Exactly(utf8);
    if (!cp932) return refused(error, "the name holds a character the game's code page cannot show");
    if (cp932->size() >= ranking::NAME_LIMIT) {
        return refused(error, "the name is longer than " + std::to_string(ranking::NAME_LIMIT - 1) +
                                  " bytes in the game's code page");
    }
    return cp932;
}

std::optional<std::string> validName(std::string_view utf8, std::string& error) {
    if (!validNameCp932(utf8, error)) return std::nullopt;
    return std::string(utf8);
}

}  // namespace tsubahaki::server::proof
