#include "ranking/ranking_phase.h"

#include "console/texts.h"
#include "ranking/name_entry.h"
#include "ranking/placement.h"
#include "ranking/ranking_storage.h"
#include "ranking/table_printer.h"

namespace tsubahaki::ranking {
namespace {

using console::text;
using console::TextId;

void enterResult(RankingRecord& record, std::size_t place, std::int32_t rankValue, RankingIo& io) {
    io.out << text(TextId::RankedHead) << place + 1 << text(TextId::RankedTail) << text(TextId::EnterData);
    io.names.beginTyping();
    askName(record, io);
    io.names.endTyping();
    record.pay = rankValue;
}

}  // namespace

bool updateRanking(std::int32_t rankValue, RankingIo& io) {
    std::optional<RankingFile> file = openRankingFile(io.path, io.out, io.err);
    if (!file) return false;
    RankingTable table = loadRanking(*file);
    if (const std::optional<std::size_t> place = placeResult(table, rankValue)) {
        enterResult(table[*place], *place, rankValue, io);
    } else {
        io.out << text(TextId::NotRanked) << '\n';
    }
    saveRanking(*file, table);
    printRankingTable(table, io.out);  // from memory, also when saving failed
    closeRankingFile(*file);
    return true;
}

}  // namespace tsubahaki::ranking
