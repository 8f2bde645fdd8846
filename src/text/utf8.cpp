#include "text/utf8.h"

namespace tsubahaki::text {
namespace {

constexpr char32_t LAST_CODE_POINT = 0x10FFFF;

bool isSurrogate(char32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

// Length of the character a lead byte starts; 0 for bytes that start none (continuation
// bytes, the overlong leads C0 C1, and leads past U+10FFFF).
std::size_t lengthFromLead(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The second byte's range is narrower after some leads: that rules out overlong forms,
// surrogates and code points past U+10FFFF without decoding first.
bool isContinuation(unsigned char lead, std::size_t index, unsigned char byte) {
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (index == 1) {
        if (lead == 0xE0) lowest = 0xA0;
        if (lead == 0xED) highest = 0x9F;
        if (lead == 0xF0) lowest = 0x90;
        if (lead == 0xF4) highest = 0x8F;
    }
    return byte >= lowest && byte <= highest;
}

// The payload bits a lead byte of a sequence of this length carries.
char32_t leadBits(unsigned char lead, std::size_t length) {
    static constexpr unsigned char MASKS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    return lead & MASKS[length];
}

}  // namespace

Utf8Sequence decodeUtf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lengthFromLead(lead);
    if (length == 0) return {Utf8Status::Invalid, 1, 0};
    char32_t codePoint = leadBits(lead, length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) return {Utf8Status::Truncated, text.size(), 0};
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(lead, i, byte)) return {Utf8Status::Invalid, i, 0};
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    return {Utf8Status::Valid, length, codePoint};
}

std::string encodeUtf8(char32_t codePoint) {
    if (codePoint > LAST_CODE_POINT || isSurrogate(codePoint)) return {};
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    const auto continuation = [&](int shift) { return byte(0x80 | ((codePoint >> shift) & 0x3F)); };
    if (codePoint < 0x80) return {byte(codePoint)};
    if (codePoint < 0x800) return {byte(0xC0 | codePoint >> 6), continuation(0)};
    if (codePoint < 0x10000) return {byte(0xE0 | codePoint >> 12), continuation(6), continuation(0)};
    return {byte(0xF0 | codePoint >> 18), continuation(12), continuation(6), continuation(0)};
}

}  // namespace tsubahaki::text
