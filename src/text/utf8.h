#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 as the standard has it: no overlong forms, no surrogates, nothing past U+10FFFF.
namespace tsubahaki::text {

enum class Utf8Status {
    Valid,      // a whole, well-formed character
    Invalid,    // bytes no character can start with or continue with
    Truncated,  // a well-formed start that the text ends inside of; more bytes may finish it
};

struct Utf8Sequence {
    Utf8Status status;
    // Valid: the character's bytes. Invalid: the bytes before the one that breaks the sequence
    // (at least one), so decoding can start again at that byte. Truncated: all the text.
    std::size_t length;
    char32_t codePoint;  // when Valid; otherwise 0

    friend bool operator==(const Utf8Sequence&, const Utf8Sequence&) = default;
};

// The sequence at the start of a non-empty text.
Utf8Sequence decodeUtf8(std::string_view text);

// The UTF-8 bytes of a code point; empty for surrogates and for values past U+10FFFF.
std::string encodeUtf8(char32_t codePoint);

}  // namespace tsubahaki::text
