#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// How code-page-932 text splits into characters. Header-only, so the build-time font generator
// splits the code page exactly as the game does.
namespace tsubahaki::text {

// Bytes that start a double-byte character.
constexpr bool isCp932LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// Bytes that may follow a lead byte as the second half of its character.
constexpr bool isCp932TrailByte(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

// The half-width katakana and marks: single bytes above ASCII.
constexpr bool isCp932HalfWidthKana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

// One character of code-page-932 text: a single byte, or a lead byte with its trail byte.
struct Cp932Character {
    std::uint16_t code;  // the byte, or lead << 8 | trail
    std::size_t length;  // bytes taken: 1 or 2

    friend constexpr bool operator==(const Cp932Character&, const Cp932Character&) = default;
};

// The character starting at text[offset]; offset < text.size(). A lead byte without a valid
// trail byte after it (or at the end) stands alone, and the byte after it starts the next
// character. Never reads past the text.
constexpr Cp932Character cp932CharacterAt(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    if (isCp932LeadByte(lead) && offset + 1 < text.size()) {
        const auto trail = static_cast<unsigned char>(text[offset + 1]);
        if (isCp932TrailByte(trail)) return {static_cast<std::uint16_t>(lead << 8 | trail), 2};
    }
    return {lead, 1};
}

// Whether a character can be sent to a terminal as it is: a control byte would act on the
// terminal, and a lone lead byte would take whatever comes next as its other half.
constexpr bool showsAsItself(Cp932Character character) {
    if (character.length == 2) return true;
    const auto byte = static_cast<unsigned char>(character.code);
    return byte >= 0x20 && byte != 0x7F && !isCp932LeadByte(byte);
}

}  // namespace tsubahaki::text
