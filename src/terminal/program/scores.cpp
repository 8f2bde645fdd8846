#include "terminal/program/scores.h"

#include <unistd.h>

#include <iostream>
#include <optional>

#include "ranking/ranking_look.h"
#include "ranking/table_printer.h"
#include "terminal/console_stream.h"
#include "terminal/program/cannot_open.h"
#include "text/text_codec.h"

namespace tsubahaki::terminal::program {
namespace {

// The table on standard output; false when it could not all be written.
bool printTable(const ranking::RankingTable& table) {
    terminal::ConsoleStreamBuffer buffer(STDOUT_FILENO, text::terminalEncodingFromLocale());
    std::ostream out(&buffer);
    ranking::printRankingTable(table, out);
    return static_cast<bool>(out.flush());
}

// What the file holds; five empty places when nothing is there, as a run would start from.
std::optional<ranking::RankingTable> tableOf(RankingStart& ranking) {
    if (!ranking.store) return ranking::RankingTable{};
    const std::optional<ranking::RankingTable> table = ranking::lookAtRanking(*ranking.store);
    ranking.store->close();
    return table;
}

}  // namespace

int showScores(RankingStart& ranking) {
    const std::optional<ranking::RankingTable> table =
        openToLook(ranking) ? tableOf(ranking) : std::nullopt;
    if (!table) {
        sayCannotOpen(ranking.choice->path);
        return 1;
    }
    if (printTable(*table)) return 0;
    std::cerr << "tsubahaki: cannot write the ranking table to standard output\n";
    return 2;
}

}  // namespace tsubahaki::terminal::program
