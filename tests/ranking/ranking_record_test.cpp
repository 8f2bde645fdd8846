#include "ranking/ranking_record.h"

#include <gtest/gtest.h>

#include <climits>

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
}  // namespace tsubahaki::ranking
