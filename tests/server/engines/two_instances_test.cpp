#include <future>

#include "server/engines/engines_fixture.h"

namespace tsubahaki::testing {
namespace {

using namespace live_play;

TEST_F(EnginesTest, ARunPlayedOnOneInstanceIsWatchedFromTheOtherAndRankedInTheirOneTable) {
    const auto a = instance("a");
    const auto b = instance("b");
    Socket player(HOST, a->port(), "/api/play");
    const auto started = start(player);
    const auto run = recordRun(started.seed, spitEvery17);
    ASSERT_TRUE(eventually([&] { return lists(*b, started.id); })) << "instance B never listed the run";
    Socket early(HOST, b->port(), "/api/watch/" + started.id);
    EXPECT_EQ(parsed(early.read().data).at("seed").to_number<std::int64_t>(), started.seed);

    std::unique_ptr<Socket> late;
    playAtPace(player, run, 10, [&](int tick) {
        if (tick != 700 || late) return;
        late = std::make_unique<Socket>(HOST, b->port(), "/api/watch/" + started.id);
        EXPECT_EQ(parsed(late->read().data).at("over"), false);
    });
    const auto result = finish(player);
    ASSERT_EQ(result.at("type"), "result") << serialize(result);
    EXPECT_EQ(result.at("live"), true);
    player.sendText(R"({"type":"name","name":"つばき"})");
    EXPECT_EQ(parsed(player.read().data).at("type"), "ranked");

    ASSERT_TRUE(late);
    for (Socket* watcher : {&early, late.get()}) {
        const auto watched = watchToTheEnd(*watcher);
        EXPECT_EQ(watched.answers, run.answers) << "a watcher on B saw another run than the player's";
        EXPECT_EQ(watched.end.at("outcome"), "finished");
        EXPECT_EQ(watched.end.at("pay").to_number<std::int64_t>(), run.pay);
    }
    const auto board = getJson(*b, "/api/boards/alltime").at("runs").as_array();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].at("id"), started.id.c_str());
    EXPECT_EQ(board[0].at("name"), "つばき");
    EXPECT_EQ(board[0].at("pay").to_number<std::int64_t>(), run.pay);
    EXPECT_FALSE(lists(*b, started.id)) << "an ended run stays on B's live list";
}

TEST_F(EnginesTest, TheDaysSeedIsOneOnEveryInstance) {
    const auto a = instance("a");
    const auto b = instance("b");
    Socket first(HOST, a->port(), "/api/play");
    Socket second(HOST, b->port(), "/api/play");
    Socket third(HOST, a->port(), "/api/play");
    const auto onA = start(first, true);
    const auto onB = start(second, true);
    const auto again = start(third, true);
    EXPECT_EQ(onA.seed, onB.seed);
    EXPECT_EQ(onA.seed, again.seed);
    EXPECT_EQ(onA.message.at("day"), onB.message.at("day"));
    Socket fresh(HOST, a->port(), "/api/play");
    Socket other(HOST, b->port(), "/api/play");
    EXPECT_NE(start(fresh).seed, start(other).seed) << "runs not of the day draw seeds of their own";
}

std::string replayBytes(std::uint32_t seed, const RecordedRun& run) {
    auto bytes = replay::encodeReplayHeader({"0.1.0", seed});
    const auto answers = records(run.answers);
    bytes.insert(bytes.end(), answers.begin(), answers.end());
    bytes.push_back(0x83);
    return {bytes.begin(), bytes.end()};
}

TEST_F(EnginesTest, InstancesStartingTogetherOnAnEmptyDatabaseBothMigrateItAndShareIt) {
    auto startA = std::async(std::launch::async, [&] { return instance("a"); });
    auto startB = std::async(std::launch::async, [&] { return instance("b"); });
    const auto a = startA.get();
    const auto b = startB.get();
    for (const auto* server : {a.get(), b.get()}) EXPECT_EQ(get(*server, "/api/boards/alltime").status, 200);
    const auto run = recordRun(31, spitEvery17);
    const auto uploaded = server::client::request(HOST, a->port(), "POST", "/api/replays", replayBytes(31, run));
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    const auto replays = getJson(*b, "/api/boards/replays").at("runs").as_array();
    ASSERT_EQ(replays.size(), 1u);
    EXPECT_EQ(replays[0].at("pay").to_number<std::int64_t>(), run.pay);
    const auto again = server::client::request(HOST, b->port(), "POST", "/api/replays", replayBytes(31, run));
    EXPECT_EQ(parsed(again.body).at("code"), "duplicate") << "each instance keeps a table of its own";
}

}  // namespace
}  // namespace tsubahaki::testing
