#include <gtest/gtest.h>

#include "server/live/redis/bus_url.h"
#include "server/live/redis/bus_wire.h"

namespace tsubahaki::testing {
namespace {

using namespace server::live;
using namespace server::live::redis;
using replay::Answer;
using replay::Question;

const std::vector<Answer> SOME_ANSWERS{{Question::KeyPressed, 0}, {Question::KeyPressed, 1}, {Question::ReadKey, 't'},
                                       {Question::ReadKey, -256}, {Question::ReadKey, 255},  {Question::ReadKey, -1}};

TEST(BusWire, EveryKindOfEventComesOutAsItWentIn) {
    WireEvent started{
        "instance-a", {BusEvent::Kind::Started, {"run_-1", 0xDEADBEEF, true, false, 1717171717171}, {}, {}}, 0};
    WireEvent answers{"instance-a", {BusEvent::Kind::Answers, {"run_-1"}, SOME_ANSWERS, {}}, 1234};
    WireEvent ended{"instance-a", {BusEvent::Kind::Ended, {"run_-1"}, {}, {Outcome::Finished, 98765}}, 1240};
    for (const auto& sent : {started, answers, ended}) {
        const auto got = decodeEvent(encodeEvent(sent));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->origin, sent.origin);
        EXPECT_EQ(got->offset, sent.offset);
        EXPECT_EQ(got->event.kind, sent.event.kind);
        EXPECT_EQ(got->event.run.id, sent.event.run.id);
        EXPECT_EQ(got->event.answers, sent.event.answers);
        EXPECT_EQ(got->event.end.outcome, sent.event.end.outcome);
        EXPECT_EQ(got->event.end.pay, sent.event.end.pay);
    }
    const auto start = decodeEvent(encodeEvent(started))->event.run;
    EXPECT_EQ(start.seed, 0xDEADBEEFu);
    EXPECT_TRUE(start.daily);
    EXPECT_FALSE(start.listed);
    EXPECT_EQ(start.startedAtMs, 1717171717171);
}

TEST(BusWire, AnswersTakeAFixedWidthSoARangeOfTheKeyIsARangeOfTheRun) {
    const auto bytes = encodeAnswers(SOME_ANSWERS);
    ASSERT_EQ(bytes.size(), SOME_ANSWERS.size() * ANSWER_WIDTH);
    const auto tail = decodeAnswers(std::string_view(bytes).substr(2 * ANSWER_WIDTH));
    ASSERT_TRUE(tail);
    EXPECT_EQ(*tail, std::vector<Answer>(SOME_ANSWERS.begin() + 2, SOME_ANSWERS.end()));
    // A code outside what a replay holds is a failed read, as the recorder keeps it.
    const std::vector<Answer> failedRead{{Question::ReadKey, -1}};
    EXPECT_EQ(*decodeAnswers(encodeAnswers(std::vector<Answer>{{Question::ReadKey, 4000}})), failedRead);
}

TEST(BusWire, BytesNoInstanceWroteAreRefused) {
    const auto good = encodeEvent({"a", {BusEvent::Kind::Answers, {"run"}, SOME_ANSWERS, {}}, 0});
    const std::vector<std::string> bad{
        "",
        "X" + good.substr(1),                                                    // no such kind
        good.substr(0, good.size() - 1),                                         // half an answer
        encodeEvent({"a", {BusEvent::Kind::Ended, {"run"}, {}, {}}, 0}) + "x",   // trailing bytes
        encodeEvent({"a", {BusEvent::Kind::Started, {"run/../x"}, {}, {}}, 0}),  // an id no server makes
        encodeEvent({"", {BusEvent::Kind::Started, {"run"}, {}, {}}, 0}),        // from nobody
        std::string("A\x01"
                    "a\x03run\0\0\0\0\0\0",
                    13),  // keyPressed answered 0 - 256
    };
    for (const auto& bytes : bad) EXPECT_FALSE(decodeEvent(bytes)) << ::testing::PrintToString(bytes);
}

struct UrlCase {
    std::string url;
    bool taken;
    std::string host;
    int port = 6379;
    int database = 0;
    std::string user = "";
};

TEST(BusUrl, NamesTheHostPortDatabaseAndUserAndNeverAPassword) {
    const std::vector<UrlCase> cases{
        {"redis://127.0.0.1:6380", true, "127.0.0.1", 6380},
        {"redis://cache.internal", true, "cache.internal"},
        {"redis://cache.internal:7000/3", true, "cache.internal", 7000, 3},
        {"redis://game@cache.internal/1", true, "cache.internal", 6379, 1, "game"},
        {"redis://[::1]:6390", true, "::1", 6390},
        {"redis://game:hunter2@cache.internal", false, ""},
        {"redis://:hunter2@cache.internal", false, ""},
        {"rediss://cache.internal", false, ""},
        {"redis://", false, ""},
        {"redis://cache:0", false, ""},
        {"redis://cache:70000", false, ""},
        {"redis://cache/x", false, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto url = parseBusUrl(c.url, error);
        ASSERT_EQ(url.has_value(), c.taken) << c.url;
        if (!url) {
            EXPECT_NE(error, "") << c.url;
            EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(url->host, c.host) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->database, c.database) << c.url;
        EXPECT_EQ(url->user, c.user) << c.url;
    }
}

}  // namespace
}  // namespace tsubahaki::testing
