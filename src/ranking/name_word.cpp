#include "ranking/name_word.h"

namespace tsubahaki::ranking {
namespace {

using Traits = std::istream::traits_type;

bool atEnd(int byte) { return Traits::eq_int_type(byte, Traits::eof()); }

}  // namespace

bool isWordSeparator(int byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

std::optional<std::string> readWord(std::istream& in) {
    int next = in.peek();
    while (!atEnd(next) && isWordSeparator(next)) {
        in.get();
        next = in.peek();
    }
    if (atEnd(next)) return std::nullopt;
    std::string word;
    while (!atEnd(next) && !isWordSeparator(next)) {
        word.push_back(Traits::to_char_type(in.get()));
        next = in.peek();
    }
    return word;
}

}  // namespace tsubahaki::ranking
