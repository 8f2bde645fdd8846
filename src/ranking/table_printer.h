#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "ranking/ranking_record.h"

namespace tsubahaki::ranking {

// The name as the table shows it, byte for byte as long as the stored one: control bytes, and
// lead bytes without a trail byte after them, become '?', so no file can drive the terminal.
std::string shownName(const RankingRecord& record);

// One row: place (1 to 5) in 4 columns, '|', the name in 18, '|', the pay in 6, right-aligned,
// widths in bytes; a longer value is written whole. Ends with a line end.
std::string rankingRow(std::size_t place, const RankingRecord& record);

// The nine lines: rule, headings, separator, five rows, rule.
void printRankingTable(const RankingTable& table, std::ostream& out);

}  // namespace tsubahaki::ranking
