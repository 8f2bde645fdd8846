#include "page/page_world_keeper.h"

#include "ranking/ranking_texts.h"
#include "ranking/table_printer.h"
#include "text/text_codec.h"

namespace tsubahaki::page {

ranking::RankingTable worldTable(const std::vector<WorldEntry>& top) {
    ranking::RankingTable table{};
    for (std::size_t place = 0; place < table.size() && place < top.size(); ++place) {
        const std::string name = text::utf8ToCp932(top[place].name);
        ranking::storeName(table[place], std::string_view(name).substr(0, ranking::NAME_FIELD_SIZE - 1));
        table[place].pay = top[place].pay;
    }
    return table;
}

// The server decides the place, whatever the pay the page saw: it is the server's own play of
// the answers that counts.
game::ResultFate PageWorldKeeper::keepResult(std::int32_t) {
    const std::optional<WorldPlacing> placing = board_.finish();
    if (!placing) return notKept();
    std::vector<WorldEntry> top = placing->top;
    if (placing->place) {
        const auto named = nameThePlace(*placing->place);
        if (!named) return notKept();
        top = *named;
    } else {
        io_.out << ranking::rankingText(ranking::RankingText::NotRanked) << '\n';
    }
    ranking::printRankingTable(worldTable(top), io_.out);
    io_.out.flush();
    return game::ResultFate::Kept;
}

std::optional<std::vector<WorldEntry>> PageWorldKeeper::nameThePlace(std::size_t place) {
    using ranking::RankingText;
    io_.out << ranking::rankingText(RankingText::RankedHead) << place + 1 << ranking::rankingText(RankingText::RankedTail)
            << ranking::rankingText(RankingText::EnterData);
    io_.names.beginTyping();
    const std::string name = ranking::askName(io_);
    io_.names.endTyping();
    return board_.name(text::cp932ToUtf8(name));
}

// Said as the game says a table it could not keep; the page says why in its own line.
game::ResultFate PageWorldKeeper::notKept() {
    io_.out.flush();
    io_.err << ranking::rankingText(ranking::RankingText::RankingNotKept);
    io_.err.flush();
    return game::ResultFate::CannotKeep;
}

}  // namespace tsubahaki::page
