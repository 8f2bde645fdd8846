#include "page/cp932_conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "page/cp932_table.h"
#include "text/cp932.h"
#include "text/utf8.h"

namespace tsubahaki::page {
namespace {

constexpr std::size_t FAILED = static_cast<std::size_t>(-1);

std::optional<std::uint16_t> lookUp(std::span<const Cp932Pair> table, std::uint32_t from) {
    const auto it = std::lower_bound(table.begin(), table.end(), from,
                                     [](const Cp932Pair& pair, std::uint32_t key) { return pair.from < key; });
    if (it == table.end() || it->from != from) return std::nullopt;
    return it->to;
}

// One character read and written: how many bytes it took, and its bytes in the target; an
// errno value when it cannot be converted.
struct Step {
    std::size_t used = 0;
    std::string bytes;
    int error = 0;
};

Step fromUtf8(std::string_view rest) {
    const text::Utf8Sequence sequence = text::decodeUtf8(rest);
    if (sequence.status == text::Utf8Status::Truncated) return {0, {}, EINVAL};
    if (sequence.status == text::Utf8Status::Invalid) return {0, {}, EILSEQ};
    const std::optional<std::uint16_t> code = lookUp(cp932_table::encoding(), sequence.codePoint);
    if (!code) return {0, {}, EILSEQ};
    std::string bytes;
    if (*code > 0xFF) bytes.push_back(static_cast<char>(*code >> 8));
    bytes.push_back(static_cast<char>(*code & 0xFF));
    return {sequence.length, bytes, 0};
}

Step fromCp932(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    if (text::isCp932LeadByte(lead) && rest.size() == 1) return {0, {}, EINVAL};
    const text::Cp932Character character = text::cp932CharacterAt(rest, 0);
    const std::optional<std::uint16_t> unicode = lookUp(cp932_table::decoding(), character.code);
    if (!unicode) return {0, {}, EILSEQ};
    return {character.length, text::encodeUtf8(*unicode), 0};
}

}  // namespace

std::size_t convertCp932(text::Conversion direction, char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
    if (!in || !*in) return 0;  // a reset: nothing is kept between calls
    while (*inLeft > 0) {
        const std::string_view rest(*in, *inLeft);
        const Step step = direction == text::Conversion::Utf8ToCp932 ? fromUtf8(rest) : fromCp932(rest);
        if (step.error != 0) {
            errno = step.error;
            return FAILED;
        }
        if (step.bytes.size() > *outLeft) {
            errno = E2BIG;
            return FAILED;
        }
        *out = std::copy(step.bytes.begin(), step.bytes.end(), *out);
        *outLeft -= step.bytes.size();
        *in += step.used;
        *inLeft -= step.used;
    }
    return 0;
}

}  // namespace tsubahaki::page
