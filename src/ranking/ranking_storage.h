#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "ranking/ranking_file.h"
#include "ranking/ranking_record.h"

namespace tsubahaki::ranking {

// Writes the opening line, then opens or creates the ranking file. When it cannot be opened,
// writes the message to err and yields nothing; the file is then left as it was.
std::optional<RankingFile> openRankingFile(const std::string& path, std::ostream& out, std::ostream& err);

// The table as stored: record j is bytes j x 24 to j x 24 + 23, bytes past the end of the file
// count as zero. Nothing is checked, sorted or repaired.
RankingTable loadRanking(RankingFile& file);

// Closes, opens again and writes the five records at their offsets. Bytes from offset 120 on
// are left alone; a failed open or write is absorbed.
void saveRanking(RankingFile& file, const RankingTable& table);

void closeRankingFile(RankingFile& file);

}  // namespace tsubahaki::ranking
