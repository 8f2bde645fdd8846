#include "writer/table_request.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsubahaki::writer {
namespace {

ranking::TableBytes tableOf(const ranking::RankingTable& records) { return ranking::encodeTable(records); }

ranking::RankingRecord record(std::string_view name, std::int32_t pay) {
    ranking::RankingRecord made;
    name.copy(made.name.data(), made.name.size());
    made.pay = pay;
    return made;
}

TEST(TableRequestTest, ARequestAndAReplyComeBackAsTheyWereSent) {
    Request request{RequestKind::Write, 4321, tableOf({record("spitter", 9000)})};
    const std::optional<Request> back = decodeRequest(encodeRequest(request));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, RequestKind::Write);
    EXPECT_EQ(back->waitMs, 4321u);
    EXPECT_EQ(back->table, request.table);

    const Reply reply{true, 77, tableOf({record("abc", 5)})};
    const std::optional<Reply> answered = decodeReply(encodeReply(reply));
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answered->done);
    EXPECT_EQ(answered->length, 77);
    EXPECT_EQ(answered->table, reply.table);
}

TEST(TableRequestTest, AMessageOfAnotherSizeOrAnUnknownKindIsRefusedWhole) {
    const RequestBytes request = encodeRequest({RequestKind::Read, 0, {}});
    const std::vector<unsigned char> longer(REQUEST_SIZE + 1, 3);
    EXPECT_FALSE(decodeRequest(std::span(request).first(REQUEST_SIZE - 1)));
    EXPECT_FALSE(decodeRequest(longer));
    for (const unsigned char kind : {0, 5, 255}) {
        RequestBytes unknown = request;
        unknown[0] = kind;
        EXPECT_FALSE(decodeRequest(unknown)) << int(kind);
    }
    ReplyBytes reply = encodeReply({true, 120, {}});
    EXPECT_TRUE(decodeReply(reply));
    reply[1] = 121;
    EXPECT_FALSE(decodeReply(reply)) << "more bytes than a table has";
    reply[1] = 0;
    reply[0] = 2;
    EXPECT_FALSE(decodeReply(reply)) << "neither done nor failed";
    EXPECT_FALSE(decodeReply(std::span(reply).first(REPLY_SIZE - 1)));
}

}  // namespace
}  // namespace tsubahaki::writer
