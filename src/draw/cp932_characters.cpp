#include "draw/cp932_characters.h"

#include "console/text_codec.h"

namespace tsubahaki::draw {

bool isCp932TrailByte(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

Cp932Character cp932CharacterAt(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    if (console::isCp932LeadByte(lead) && offset + 1 < text.size()) {
        const auto trail = static_cast<unsigned char>(text[offset + 1]);
        if (isCp932TrailByte(trail)) return {static_cast<std::uint16_t>(lead << 8 | trail), 2};
    }
    return {lead, 1};
}

}  // namespace tsubahaki::draw
