#include "terminal/program/world_ranking_keeper.h"

#include "ranking/ranking_texts.h"
#include "ranking/table_printer.h"
#include "text/text_codec.h"

namespace tsubahaki::terminal::program {

ranking::RankingTable worldTable(const std::vector<WorldEntry>& entries) {
    ranking::RankingTable table{};
    for (const WorldEntry& entry : entries) {
        if (entry.place < 1 || entry.place > static_cast<int>(ranking::RANK_COUNT)) continue;
        ranking::RankingRecord& record = table[static_cast<std::size_t>(entry.place - 1)];
        ranking::storeName(record, text::utf8ToCp932(entry.name));
        record.pay = entry.pay;
    }
    return table;
}

WorldRankingKeeper::WorldRankingKeeper(OnlineRun& run, game::ResultKeeper& offline, ranking::RankingStore* local,
                                       std::ostream& out, std::ostream& err, ranking::NameInput& names)
    : run_(run), offline_(offline), local_(local), io_{out, err, names} {}

game::ResultFate WorldRankingKeeper::keepResult(std::int32_t pay) {
    std::string error;
    const std::optional<OnlineRun::Result> result = run_.finish(error);
    if (!result) {
        io_.err << "tsubahaki: " << error << "; the result is kept offline\n";
        return offline_.keepResult(pay);
    }
    if (!result->reason.empty()) io_.err << "tsubahaki: the server puts the run on no board: " << result->reason << "\n";
    const std::optional<std::vector<WorldEntry>> top = placeOnBoard(*result, error);
    showLocalTable();
    if (!top) {
        io_.err << "tsubahaki: " << error << "\n";
        return game::ResultFate::CannotKeep;
    }
    io_.out << "world table of " << run_.where() << ":\n";
    ranking::printRankingTable(worldTable(*top), io_.out);
    return game::ResultFate::Kept;
}

std::string WorldRankingKeeper::askForName(int place) {
    using ranking::RankingText;
    io_.out << ranking::rankingText(RankingText::RankedHead) << place << ranking::rankingText(RankingText::RankedTail)
            << ranking::rankingText(RankingText::EnterData);
    io_.names.beginTyping();
    std::string name = ranking::askName(io_);
    io_.names.endTyping();
    return name;
}

// A placed run that gets no name (input ended) keeps the empty one the server gives it.
std::optional<std::vector<WorldEntry>> WorldRankingKeeper::placeOnBoard(const OnlineRun::Result& result,
                                                                      std::string& error) {
    if (!result.place) {
        io_.out << ranking::rankingText(ranking::RankingText::NotRanked) << '\n';
        return run_.board(error);
    }
    const std::string name = askForName(*result.place);
    if (name.empty()) return run_.board(error);
    return run_.name(text::cp932ToUtf8(name), error);
}

void WorldRankingKeeper::showLocalTable() {
    if (!local_) return;
    const ranking::RankingTable table = [this] {
        const ranking::StoreLock lock(*local_, io_.lockWait);
        return local_->load();
    }();
    if (!local_->failed()) ranking::printRankingTable(table, io_.out);
    local_->close();
}

}  // namespace tsubahaki::terminal::program
