#include "ranking/ranking_record.h"

#include <algorithm>
#include <cstring>

namespace tsubahaki::ranking {
namespace {

constexpr std::size_t PAY_OFFSET = NAME_FIELD_SIZE;
constexpr std::size_t PAY_SIZE = RECORD_SIZE - NAME_FIELD_SIZE;

}  // namespace

RecordBytes encodeRecord(const RankingRecord& record) {
    RecordBytes bytes{};
    std::memcpy(bytes.data(), record.name.data(), NAME_FIELD_SIZE);
    // Written byte by byte so the file reads the same whatever the host's byte order.
    const auto pay = static_cast<std::uint32_t>(record.pay);
    for (std::size_t i = 0; i < PAY_SIZE; ++i) bytes[PAY_OFFSET + i] = static_cast<unsigned char>(pay >> (8 * i));
    return bytes;
}

RankingRecord decodeRecord(const RecordBytes& bytes) {
    RankingRecord record;
    std::memcpy(record.name.data(), bytes.data(), NAME_FIELD_SIZE);
    std::uint32_t pay = 0;
    for (std::size_t i = 0; i < PAY_SIZE; ++i) pay |= static_cast<std::uint32_t>(bytes[PAY_OFFSET + i]) << (8 * i);
    record.pay = static_cast<std::int32_t>(pay);
    return record;
}

std::string_view nameOf(const RankingRecord& record) {
    const auto end = std::find(record.name.begin(), record.name.end(), '\0');
    return {record.name.data(), static_cast<std::size_t>(end - record.name.begin())};
}

void storeName(RankingRecord& record, std::string_view name) {
    const std::size_t length = std::min(name.size(), NAME_FIELD_SIZE - 1);
    std::copy_n(name.begin(), length, record.name.begin());
    record.name[length] = '\0';
}

std::optional<std::size_t> placeResult(RankingTable& table, std::int32_t rankValue) {
    if (table.back().pay > rankValue || rankValue < MIN_RANK_PAY) return std::nullopt;
    const auto placed = std::find_if(table.begin(), table.end(),
                                     [rankValue](const RankingRecord& record) { return record.pay <= rankValue; });
    std::move_backward(placed, table.end() - 1, table.end());
    return static_cast<std::size_t>(placed - table.begin());
}

}  // namespace tsubahaki::ranking
