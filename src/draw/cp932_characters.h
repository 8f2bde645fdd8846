#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tsubahaki::draw {

// One character of code-page-932 text: a single byte, or a lead byte with its trail byte. A lead
// byte without a valid trail stands alone.
struct Cp932Character {
    std::uint16_t code;  // the byte, or lead << 8 | trail
    std::size_t length;  // bytes taken: 1 or 2
};

bool isCp932TrailByte(unsigned char byte);

// The character starting at text[offset]; offset < text.size(). Never reads past the text.
Cp932Character cp932CharacterAt(std::string_view text, std::size_t offset);

}  // namespace tsubahaki::draw
