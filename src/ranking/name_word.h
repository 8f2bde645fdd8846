#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace tsubahaki::ranking {

// Space, tab, line feed, vertical tab, form feed and carriage return. Every other byte,
// 0x80 to 0xFF included, belongs to a word.
bool isWordSeparator(int byte);

// The most of one word that is ever held. A word that long is no name whatever the encoding it
// was typed in (see StreamNameInput), so it is enough to keep that much and let the rest go.
inline constexpr std::size_t WORD_CAP = 64;

// Skips separators across lines, then takes the bytes up to the next separator or the end of
// input. The separator that ends the word stays unread. Of a word longer than cap bytes, only
// the first cap bytes are kept: the rest is read and dropped, so memory stays bounded however
// long the word runs, even on input without end. Nothing when input ends before a word.
std::optional<std::string> readWord(std::istream& in, std::size_t cap = WORD_CAP);

}  // namespace tsubahaki::ranking
