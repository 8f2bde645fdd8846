#include "ranking/ranking_storage.h"

#include "console/texts.h"

namespace tsubahaki::ranking {
namespace {

using console::text;
using console::TextId;

off_t recordOffset(std::size_t place) { return static_cast<off_t>(place * RECORD_SIZE); }

}  // namespace

std::optional<RankingFile> openRankingFile(const std::string& path, std::ostream& out, std::ostream& err) {
    out << text(TextId::FileOpeningHead) << text(TextId::RankingFileName) << text(TextId::FileOpeningTail);
    out.flush();  // the opening line stands on the console before any message about it
    RankingFile file(path);
    if (file.open()) return file;
    err << text(TextId::FileOpenFailed);
    err.flush();
    return std::nullopt;
}

RankingTable loadRanking(RankingFile& file) {
    RankingTable table{};
    for (std::size_t place = 0; place < RANK_COUNT; ++place) {
        // A short read keeps the bytes it got and fails the file, so later places stay empty.
        RecordBytes bytes{};
        file.readAt(recordOffset(place), bytes);
        table[place] = decodeRecord(bytes);
    }
    return table;
}

void saveRanking(RankingFile& file, const RankingTable& table) {
    file.close();
    file.open();  // when this fails the file is failed and the writes below do nothing
    for (std::size_t place = 0; place < RANK_COUNT; ++place) {
        const RecordBytes bytes = encodeRecord(table[place]);
        file.writeAt(recordOffset(place), bytes);
    }
}

void closeRankingFile(RankingFile& file) { file.close(); }

}  // namespace tsubahaki::ranking
