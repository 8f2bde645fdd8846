#include "ranking/table_printer.h"

#include <string_view>

#include "console/text_codec.h"
#include "console/texts.h"

namespace tsubahaki::ranking {
namespace {

using console::text;
using console::TextId;

constexpr std::size_t PLACE_WIDTH = 4;
constexpr std::size_t NAME_WIDTH = 18;
constexpr std::size_t PAY_WIDTH = 6;
constexpr char SUBSTITUTE = '?';

bool isControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool isCp932TrailByte(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

std::string padLeft(std::string_view value, std::size_t width) {
    const std::size_t padding = value.size() < width ? width - value.size() : 0;
    return std::string(padding, ' ').append(value);
}

}  // namespace

std::string shownName(const RankingRecord& record) {
    std::string shown(nameOf(record));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        if (isControlByte(byte)) {
            shown[i] = SUBSTITUTE;
        } else if (console::isCp932LeadByte(byte)) {
            // A lone lead byte would take the next byte of the row, the bar, as its other half.
            const bool paired = i + 1 < shown.size() && isCp932TrailByte(static_cast<unsigned char>(shown[i + 1]));
            if (paired) {
                ++i;
            } else {
                shown[i] = SUBSTITUTE;
            }
        }
    }
    return shown;
}

std::string rankingRow(std::size_t place, const RankingRecord& record) {
    return padLeft(std::to_string(place), PLACE_WIDTH) + '|' + padLeft(shownName(record), NAME_WIDTH) + '|' +
           padLeft(std::to_string(record.pay), PAY_WIDTH) + '\n';
}

void printRankingTable(const RankingTable& table, std::ostream& out) {
    out << text(TextId::TableRule) << text(TextId::TableHeader) << text(TextId::TableSeparator);
    for (std::size_t place = 0; place < RANK_COUNT; ++place) out << rankingRow(place + 1, table[place]);
    out << text(TextId::TableRule);
}

}  // namespace tsubahaki::ranking
