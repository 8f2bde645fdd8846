#include "ranking/name_word.h"

namespace tsubahaki::ranking {
namespace {

using Traits = std::istream::traits_type;

bool atEnd(Traits::int_type byte) { return Traits::eq_int_type(byte, Traits::eof()); }

}  // namespace

bool isWordSeparator(int byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

// Straight from the stream's buffer, one sentry for the word rather than one a byte: input
// without end (/dev/zero) is read as fast as it comes, in as little memory as the cap.
std::optional<std::string> readWord(std::istream& in, std::size_t cap) {
    const std::istream::sentry ready(in, true);
    if (!ready) return std::nullopt;  // input has ended before and stays at its end
    std::streambuf& bytes = *in.rdbuf();
    Traits::int_type next = bytes.sgetc();
    while (!atEnd(next) && isWordSeparator(next)) next = bytes.snextc();
    std::optional<std::string> word;
    if (!atEnd(next)) word.emplace();
    while (!atEnd(next) && !isWordSeparator(next)) {
        if (word->size() < cap) word->push_back(Traits::to_char_type(next));
        next = bytes.snextc();
    }
    if (atEnd(next)) in.setstate(std::ios::eofbit);
    return word;
}

}  // namespace tsubahaki::ranking
