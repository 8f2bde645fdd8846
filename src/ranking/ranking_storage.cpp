#include "ranking/ranking_storage.h"

#include <algorithm>
#include <array>

namespace tsubahaki::ranking {
namespace {

std::size_t recordOffset(std::size_t place) { return place * RECORD_SIZE; }

}  // namespace

std::optional<RankingFile> openRankingFile(const std::string& path, RankingAccess access) {
    return RankingFile::open(path, access);
}

std::optional<RankingFile> openRankingFile(const std::string& path, RankingAccess access, bool& missing) {
    return RankingFile::open(path, access, missing);
}

RankingTable decodeTable(const TableBytes& bytes) {
    RankingTable table{};
    for (std::size_t place = 0; place < RANK_COUNT; ++place) {
        RecordBytes record{};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(recordOffset(place)), RECORD_SIZE, record.begin());
        table[place] = decodeRecord(record);
    }
    return table;
}

TableBytes encodeTable(const RankingTable& table) {
    TableBytes bytes{};
    for (std::size_t place = 0; place < RANK_COUNT; ++place) {
        const RecordBytes record = encodeRecord(table[place]);
        std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(recordOffset(place)));
    }
    return bytes;
}

RankingTable loadRanking(RankingFile& file) {
    TableBytes bytes{};  // what the file lacks stays zero
    file.readAt(0, bytes);
    return decodeTable(bytes);
}

bool rankingHolds(RankingFile& file, const RankingTable& table) {
    TableBytes stored{};
    return file.readAt(0, stored) == stored.size() && stored == encodeTable(table);
}

void saveRanking(RankingFile& file, const RankingTable& table) {
    // Room first: a full disk then fails here, before any byte of the old table is overwritten.
    file.reserve(RANKING_FILE_SIZE);
    file.writeAt(0, encodeTable(table));
    file.sync();
}

void closeRankingFile(RankingFile& file) { file.close(); }

}  // namespace tsubahaki::ranking
