#pragma once

#include <istream>
#include <optional>
#include <string>

namespace tsubahaki::ranking {

// Space, tab, line feed, vertical tab, form feed and carriage return. Every other byte,
// 0x80 to 0xFF included, belongs to a word.
bool isWordSeparator(int byte);

// Skips separators across lines, then takes the bytes up to the next separator or the end of
// input. The separator that ends the word stays unread. Nothing when input ends before a word.
std::optional<std::string> readWord(std::istream& in);

}  // namespace tsubahaki::ranking
