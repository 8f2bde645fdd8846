#include "ranking/table_printer.h"

#include <string_view>

#include "ranking/ranking_texts.h"
#include "ranking/shown_text.h"

namespace tsubahaki::ranking {
namespace {

constexpr std::size_t PLACE_WIDTH = 4;
constexpr std::size_t NAME_WIDTH = 18;
constexpr std::size_t PAY_WIDTH = 6;

std::string padLeft(std::string_view value, std::size_t width) {
    const std::size_t padding = value.size() < width ? width - value.size() : 0;
    return std::string(padding, ' ').append(value);
}

}  // namespace

std::string shownName(const RankingRecord& record) { return shownCp932(nameOf(record)); }

std::string rankingRow(std::size_t place, const RankingRecord& record) {
    return padLeft(std::to_string(place), PLACE_WIDTH) + '|' + padLeft(shownName(record), NAME_WIDTH) + '|' +
           padLeft(std::to_string(record.pay), PAY_WIDTH) + '\n';
}

void printRankingTable(const RankingTable& table, std::ostream& out) {
    out << rankingText(RankingText::TableRule) << rankingText(RankingText::TableHeader) << rankingText(RankingText::TableSeparator);
    for (std::size_t place = 0; place < RANK_COUNT; ++place) out << rankingRow(place + 1, table[place]);
    out << rankingText(RankingText::TableRule);
}

}  // namespace tsubahaki::ranking
