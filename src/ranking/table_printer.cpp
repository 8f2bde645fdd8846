#include "ranking/table_printer.h"

#include <string_view>

#include "ranking/ranking_texts.h"
#include "text/cp932.h"

namespace tsubahaki::ranking {
namespace {

constexpr char SUBSTITUTE = '?';

}  // namespace

std::string shownCp932(std::string_view cp932) {
    std::string shown(cp932);
    for (std::size_t i = 0; i < shown.size();) {
        const text::Cp932Character character = text::cp932CharacterAt(shown, i);
        if (!text::showsAsItself(character)) shown[i] = SUBSTITUTE;
        i += character.length;
    }
    return shown;
}

std::string shownFileName(std::string_view path, text::TerminalEncoding encoding) {
    if (encoding == text::TerminalEncoding::Cp932) return shownCp932(path);
    return shownCp932(text::utf8ToCp932(path));
}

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
