#pragma once

#include <array>
#include <optional>
#include <string>

#include "ranking/ranking_file.h"
#include "ranking/ranking_record.h"

namespace tsubahaki::ranking {

// Opens or creates the ranking file as access allows (see RankingFile::open); nothing when it
// cannot be opened, and the file is then left as it was. Nothing is said: the phase tells the
// player.
std::optional<RankingFile> openRankingFile(const std::string& path, RankingAccess access = RankingAccess::Own);
// The same, telling a file that is not there (missing) from one that is refused.
std::optional<RankingFile> openRankingFile(const std::string& path, RankingAccess access, bool& missing);

// The table's 120 bytes as they lie in the file, and the table they hold.
using TableBytes = std::array<unsigned char, RANKING_FILE_SIZE>;
TableBytes encodeTable(const RankingTable& table);
RankingTable decodeTable(const TableBytes& bytes);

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
