#include "ranking/ranking_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ranking_test_files.h"

namespace tsubahaki::ranking {
namespace {

using testing::record;
using testing::zeros;

std::string bytesOf(const RankingRecord& made) {
    const RecordBytes bytes = encodeRecord(made);
    return std::string(bytes.begin(), bytes.end());
}

RecordBytes recordBytesFrom(std::string_view bytes) {
    RecordBytes result{};
    bytes.copy(reinterpret_cast<char*>(result.data()), RECORD_SIZE);
    return result;
}

TEST(RankingRecordTest, AbcWithPay1234IsLaidOutNameFieldThenLittleEndianPay) {
    EXPECT_EQ(bytesOf(record("abc", 1234)), std::string("abc") + zeros(17) + std::string("\xD2\x04\x00\x00", 4));
}

TEST(RankingRecordTest, PayBytesReadAsSignedLittleEndian) {
    struct Case {
        std::string payBytes;
        std::int32_t pay;
    };
    const Case cases[] = {
        {std::string("\xFF\xFF\xFF\xFF", 4), -1},
        {std::string("\x00\x00\x00\x80", 4), INT32_MIN},
        {std::string("\xFF\xFF\xFF\x7F", 4), INT32_MAX},
        {std::string("\x34\x12\x00\x00", 4), 0x1234},
        {std::string("\x01\x02\x03\x04", 4), 0x04030201},
    };
    for (const Case& c : cases) {
        const RankingRecord decoded = decodeRecord(recordBytesFrom(zeros(NAME_FIELD_SIZE) + c.payBytes));
        EXPECT_EQ(decoded.pay, c.pay);
        EXPECT_EQ(bytesOf(decoded).substr(NAME_FIELD_SIZE), c.payBytes) << c.pay;
    }
}

TEST(RankingRecordTest, EveryByteOfTheNameFieldSurvivesDecodingAndEncoding) {
    const std::string bytes = std::string("ab\0tail\x01\x7F\x80\xFF", 11) + std::string(9, 'z') + "\x10\x20\x30\x40";
    EXPECT_EQ(bytesOf(decodeRecord(recordBytesFrom(bytes))), bytes);
}

TEST(RankingRecordTest, TheNameEndsAtTheFirstNulOrTheEndOfTheField) {
    struct Case {
        std::string field;
        std::string name;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {std::string("ab\0cd", 5), "ab"},
        {std::string("\0xyz", 4), ""},
        {std::string(19, 'n'), std::string(19, 'n')},
        {std::string(20, 'w'), std::string(20, 'w')},
    };
    for (const Case& c : cases) EXPECT_EQ(nameOf(record(c.field, 0)), c.name) << c.field;
}

TEST(RankingRecordTest, StoringANameWritesItAndOneNulAndKeepsTheRestOfTheField) {
    struct Case {
        std::string oldField;
        std::string name;
        std::string newField;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRS", "xy", std::string("xy\0DEFGHIJKLMNOPQRS", 19) + zeros(1)},
        {"ABCDEFGHIJKLMNOPQRS", "", std::string("\0BCDEFGHIJKLMNOPQRS", 19) + zeros(1)},
        {std::string(20, 'W'), "", zeros(1) + std::string(19, 'W')},
        {"", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO" + zeros(5)},
        {"", std::string(25, 'L'), std::string(19, 'L') + zeros(1)},
    };
    for (const Case& c : cases) {
        RankingRecord stored = record(c.oldField, 7);
        storeName(stored, c.name);
        EXPECT_EQ(std::string(stored.name.data(), NAME_FIELD_SIZE), c.newField) << c.name;
        EXPECT_EQ(stored.pay, 7);
    }
}

}  // namespace

namespace {

using testing::record;

struct Entry {
    std::string name;
    std::int32_t pay;
};
using Entries = std::vector<Entry>;

RankingTable tableOf(const Entries& entries) {
    RankingTable table{};
    for (std::size_t i = 0; i < entries.size(); ++i) table[i] = record(entries[i].name, entries[i].pay);
    return table;
}

struct Case {
    const char* what;
    Entries before;
    std::int32_t rankValue;
    std::optional<std::size_t> place;
    Entries after;  // once the new entry has its pay; its name is still the old one at that place
};

const Entries FIVE_HUNDREDS = {{"A", 900}, {"B", 800}, {"C", 700}, {"D", 600}, {"E", 500}};

TEST(RankingPlacementTest, PlacesTheResultAndMovesTheRecordsBelowDown) {
    const Case cases[] = {
        {"equal to place 5", FIVE_HUNDREDS, 500, 4, {{"A", 900}, {"B", 800}, {"C", 700}, {"D", 600}, {"E", 500}}},
        {"between 4 and 5", FIVE_HUNDREDS, 550, 4, {{"A", 900}, {"B", 800}, {"C", 700}, {"D", 600}, {"E", 550}}},
        {"below place 5", FIVE_HUNDREDS, 499, std::nullopt, FIVE_HUNDREDS},
        {"top", FIVE_HUNDREDS, 1000, 0, {{"A", 1000}, {"A", 900}, {"B", 800}, {"C", 700}, {"D", 600}}},
        {"ties go above",
         {{"A", 300}, {"B", 200}, {"C", 200}, {"D", 200}, {"E", 100}},
         200,
         1,
         {{"A", 300}, {"B", 200}, {"B", 200}, {"C", 200}, {"D", 200}}},
        {"out of order",
         {{"A", 100}, {"B", 500}, {"C", 300}, {"D", 200}, {"E", 50}},
         400,
         0,
         {{"A", 400}, {"A", 100}, {"B", 500}, {"C", 300}, {"D", 200}}},
        {"empty table, 100", {}, 100, 0, {{"", 100}}},
        {"empty table, 99", {}, 99, std::nullopt, {}},
        {"99 below the least rank", {{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}, {"E", 10}}, 99, std::nullopt,
         {{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}, {"E", 10}}},
        {"100 reaches it", {{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}, {"E", 10}}, 100, 0,
         {{"A", 100}, {"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}}},
        {"negative pays", {{"A", -5}, {"B", -5}, {"C", -5}, {"D", -5}, {"E", -5}}, 100, 0,
         {{"A", 100}, {"A", -5}, {"B", -5}, {"C", -5}, {"D", -5}}},
        {"largest pays", {{"A", INT32_MAX}, {"B", INT32_MAX}, {"C", INT32_MAX}, {"D", INT32_MAX}, {"E", INT32_MAX}},
         INT32_MAX, 0, {{"A", INT32_MAX}, {"A", INT32_MAX}, {"B", INT32_MAX}, {"C", INT32_MAX}, {"D", INT32_MAX}}},
        {"least pays", {{"A", INT32_MIN}}, INT32_MIN, std::nullopt, {{"A", INT32_MIN}}},
    };
    for (const Case& c : cases) {
        RankingTable table = tableOf(c.before);
        const std::optional<std::size_t> place = placeResult(table, c.rankValue);
        EXPECT_EQ(place, c.place) << c.what;
        if (place) table[*place].pay = c.rankValue;
        EXPECT_EQ(table, tableOf(c.after)) << c.what;
    }
}

TEST(RankingPlacementTest, MovedRecordsAreWholeCopiesNameFieldTailIncluded) {
    RankingTable table = tableOf({{std::string("top\0tail-of-top", 15), 900}, {std::string("two\0old", 7), 800}});
    ASSERT_EQ(placeResult(table, 850), 1u);
    EXPECT_EQ(table[2], record(std::string("two\0old", 7), 800));
    EXPECT_EQ(table[1], table[2]) << "the place keeps its old bytes until it is named";
    EXPECT_EQ(table[0], record(std::string("top\0tail-of-top", 15), 900));
}

}  // namespace

}  // namespace tsubahaki::ranking
