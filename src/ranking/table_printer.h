#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "ranking/ranking_record.h"
#include "text/text_codec.h"

namespace tsubahaki::ranking {

// Code-page-932 text as it may go to the terminal, byte for byte as long: control bytes, and
// lead bytes without a trail byte after them, become '?', so neither a file nor a path can drive
// the terminal, and a lone lead byte cannot take the next byte printed as its other half.
std::string shownCp932(std::string_view cp932);

// The ranking file's name as the opening line shows it, in code page 932: the path's bytes as the
// terminal's encoding reads them (what has no code-page-932 form, or is no valid UTF-8, becomes
// '?'), then shown as shownCp932 shows text. "quelp.dat" stays itself.
std::string shownFileName(std::string_view path, text::TerminalEncoding encoding);

// The name as the table shows it, byte for byte as long as the stored one: control bytes, and
// lead bytes without a trail byte after them, become '?', so no file can drive the terminal.
std::string shownName(const RankingRecord& record);

// One row: place (1 to 5) in 4 columns, '|', the name in 18, '|', the pay in 6, right-aligned,
// widths in bytes; a longer value is written whole. Ends with a line end.
std::string rankingRow(std::size_t place, const RankingRecord& record);

// The nine lines: rule, headings, separator, five rows, rule.
void printRankingTable(const RankingTable& table, std::ostream& out);

}  // namespace tsubahaki::ranking
