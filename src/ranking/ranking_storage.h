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

// Closes the file and opens it again by its name, with no message, so that the table goes to
// whatever file bears the name by then. A failed open fails the file: nothing is written.
void reopenRankingFile(RankingFile& file);

// The table as stored: record j is bytes j x 24 to j x 24 + 23, bytes past the end of the file
// count as zero. Nothing is checked, sorted or repaired.
RankingTable loadRanking(RankingFile& file);

// Whether the file's first 120 bytes are the table's already, byte for byte: then writing it
// would change nothing. A short file is not: saving makes it whole.
bool rankingHolds(RankingFile& file, const RankingTable& table);

// Writes the five records as one block of 120 bytes at the start of the file and puts them on
// the disk, so that a crash leaves the old table or the new one, never a mix. Bytes from offset
// 120 on are left alone; a failed write or sync fails the file, for the caller to tell. Room
// for the 120 bytes is taken on the disk first: a full disk fails before the old table is
// touched.
void saveRanking(RankingFile& file, const RankingTable& table);

void closeRankingFile(RankingFile& file);

}  // namespace tsubahaki::ranking
