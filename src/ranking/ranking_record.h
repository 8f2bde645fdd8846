#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tsubahaki::ranking {

inline constexpr std::size_t NAME_FIELD_SIZE = 20;
inline constexpr std::size_t RECORD_SIZE = 24;
inline constexpr std::size_t RANK_COUNT = 5;
inline constexpr std::size_t RANKING_FILE_SIZE = RECORD_SIZE * RANK_COUNT;

// One ranking entry: a NUL-ended code-page-932 name and the pay it was entered with.
// An empty record (empty name, pay 0) is all zero bytes.
struct RankingRecord {
    std::array<char, NAME_FIELD_SIZE> name{};
    std::int32_t pay = 0;

    bool operator==(const RankingRecord&) const = default;
};
static_assert(sizeof(RankingRecord) == RECORD_SIZE);

// Place 1 first.
using RankingTable = std::array<RankingRecord, RANK_COUNT>;

// A record as it lies in the file: the name field, then the pay in little-endian order.
using RecordBytes = std::array<unsigned char, RECORD_SIZE>;

RecordBytes encodeRecord(const RankingRecord& record);
RankingRecord decodeRecord(const RecordBytes& bytes);

// The name up to its first NUL; a field without one counts whole, so nothing past it is read.
std::string_view nameOf(const RankingRecord& record);

// Writes the name and one NUL at the start of the field; the bytes after them keep what they held.
// A name is shorter than the field; anything beyond the field's last byte but one is left out.
void storeName(RankingRecord& record, std::string_view name);

inline constexpr std::int32_t MIN_RANK_PAY = 100;

// Finds the place of a result and moves the records below it down, dropping the last one.
// The record at the place keeps its old bytes until the caller names it. The table is never
// sorted: the result goes before the first record whose pay does not exceed it, so a tie goes
// above the older entries. Nothing ranks below MIN_RANK_PAY or below place 5's pay.
std::optional<std::size_t> placeResult(RankingTable& table, std::int32_t rankValue);

}  // namespace tsubahaki::ranking
