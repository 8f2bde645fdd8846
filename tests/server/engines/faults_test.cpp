/*
 * Checks what players and watchers see when a server is killed or an engine goes away during play.
 * Each test builds its instances through the fixture, plays a run recorded from the seed the
 * server gave out, breaks one part, then compares the answers over HTTP and sockets with that
 * recording. State that crosses between instances is polled with eventually, while what must
 * already hold is asked once.
 */
#include <future>

#include "server/engines/engines_fixture.h"

namespace tsubahaki::testing {
namespace {

using namespace live_play;

// Joins the header, the run's recorded answers and one closing byte, in that order. The seed must
// be the one the run was recorded with, as in the upload below, where both are 77.
std::string replayBytes(std::uint32_t seed, const RecordedRun& run) {
    auto bytes = replay::encodeReplayHeader({"0.1.0", seed});
    const auto answers = records(run.answers);
    bytes.insert(bytes.end(), answers.begin(), answers.end());
    bytes.push_back(0x83);
    return {bytes.begin(), bytes.end()};
}

// A run started on server and its first answers sent, left open.
struct OpenRun {
    std::unique_ptr<Socket> socket;
    std::string id;
};

// The answers are recorded from the seed the server has just given, so they belong to this run.
// Only the first 20 are sent, which needs a recording of at least 20, and finish is never called.
OpenRun openRun(const ServerProcess& server) {
    OpenRun open{std::make_unique<Socket>(HOST, server.port(), "/api/play"), ""};
    const auto started = start(*open.socket);
    open.id = started.id;
    const auto run = recordRun(started.seed, spitEvery17);
    open.socket->sendBinary(records(std::span(run.answers).first(20)));
    return open;
}

TEST_F(EnginesTest, KilledMidRunsOnPostgresItKeepsWhatItAcknowledgedAndTheOpenRunsEndAbandonedEverywhere) {
    auto a = instance("a");
    const auto b = instance("b");
    const auto uploadedRun = recordRun(77, spitEvery17);
    const auto uploaded =
        server::client::request(HOST, a->port(), "POST", "/api/replays", replayBytes(77, uploadedRun));
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    const std::string kept(parsed(uploaded.body).at("id").as_string());

    Socket player(HOST, a->port(), "/api/play");
    const auto finished = start(player);
    const auto run = recordRun(finished.seed, spitEvery17);
    playAtPace(player, run, 10);
    ASSERT_EQ(finish(player).at("type"), "result");

    auto first = openRun(*a);
    auto second = openRun(*a);
    // B learns of the run a little after A does, so the watcher connects only once B lists it.
    ASSERT_TRUE(eventually([&] { return lists(*b, first.id); }));
    Socket watcher(HOST, b->port(), "/api/watch/" + first.id);
    EXPECT_EQ(parsed(watcher.read().data).at("over"), false);
    // SIGKILL cannot be caught, so the server gets no chance to tidy up. stop also waits for the
    // process to end, so the old instance is gone before its successor starts on the same folder.
    a->stop(SIGKILL);
    a = instance("a");

    EXPECT_EQ(getJson(*b, "/api/runs/" + kept).at("pay").to_number<std::int64_t>(), uploadedRun.pay);
    const auto alltime = getJson(*b, "/api/boards/alltime").at("runs").as_array();
    ASSERT_EQ(alltime.size(), 1u) << "the finished run, and only it, stands on the board";
    EXPECT_EQ(alltime[0].at("id"), finished.id.c_str());
    EXPECT_EQ(alltime[0].at("pay").to_number<std::int64_t>(), run.pay);
    // The instance started again reads the runs being played from the bus as it ends its own old
    // ones there: they may be listed for the moment between, never after.
    for (const auto& open : {first.id, second.id}) {
        // Asked once, without polling: the outcome must be stored by the time the new instance has
        // printed its port.
        EXPECT_EQ(getJson(*b, "/api/runs/" + open).at("outcome"), "abandoned") << open;
        EXPECT_TRUE(eventually([&] { return !lists(*a, open); })) << open;
    }
    const auto watched = watchToTheEnd(watcher);
    EXPECT_EQ(watched.end.at("outcome"), "abandoned") << "B's watcher was told the run's end";
    EXPECT_TRUE(eventually([&] { return !lists(*b, first.id) && !lists(*b, second.id); }));
}

TEST_F(EnginesTest, WhileTheDatabaseIsAwayRequestsFailClearlyAndTheServerRecoversByItself) {
    const auto server = instance("a", false);
    // A good answer first shows that the 503 below comes from stopping the database.
    ASSERT_EQ(get(*server, "/api/boards/alltime").status, 200);
    ASSERT_TRUE(cluster->stop());

    const auto board = get(*server, "/api/boards/alltime");
    EXPECT_EQ(board.status, 503);
    // Position 0 means the header begins with this type, so a charset after it is accepted.
    EXPECT_EQ(board.headers.at("content-type").find("application/json"), 0u);
    EXPECT_EQ(parsed(board.body).at("code"), "unavailable");
    {
        Socket player(HOST, server->port(), "/api/play");
        player.sendText(R"({"type":"start","version":"test"})");
        const auto refused = parsed(player.read().data);
        EXPECT_EQ(refused.at("type"), "error");
        EXPECT_EQ(refused.at("code"), "unavailable");
    }
    {
        Socket watcher(HOST, server->port(), "/api/watch/AAAAAAAAAAAAAAAAAAAAAA");
        EXPECT_EQ(parsed(watcher.read().data).at("code"), "unavailable");
    }

    ASSERT_TRUE(cluster->start()) << cluster->failure();
    // The same process is asked until it answers 200; it is never restarted.
    EXPECT_TRUE(eventually([&] { return get(*server, "/api/boards/alltime").status == 200; }));
    Socket player(HOST, server->port(), "/api/play");
    EXPECT_FALSE(start(player).id.empty());
}

TEST_F(EnginesTest, WhileRedisIsAwayPlayGoesOnAndWatchingFromTheOtherInstanceResumes) {
    const auto a = instance("a");
    const auto b = instance("b");
    Socket player(HOST, a->port(), "/api/play");
    const auto started = start(player);
    const auto run = recordRun(started.seed, spitEvery17);
    ASSERT_TRUE(eventually([&] { return lists(*b, started.id); }));
    Socket early(HOST, b->port(), "/api/watch/" + started.id);
    // Reading the first message makes sure this watcher is attached before Redis stops.
    early.read();

    // Redis is stopped and started beside the player, who never waits for it.
    std::future<bool> redisJob;
    std::unique_ptr<Socket> late;
    playAtPace(player, run, 10, [&](int tick) {
        if (tick == 300) redisJob = std::async(std::launch::async, [&] { return redis->stop(); });
        if (tick == 700) {
            // get waits for the stop to finish, so the start launched next cannot overtake it.
            EXPECT_TRUE(redisJob.get());
            redisJob = std::async(std::launch::async, [&] { return redis->start(); });
        }
        if (tick == 1100) {
            EXPECT_TRUE(redisJob.get()) << redis->failure();
            late = std::make_unique<Socket>(HOST, b->port(), "/api/watch/" + started.id);
            late->read();
        }
    });
    const auto result = finish(player);
    ASSERT_EQ(result.at("type"), "result") << serialize(result);
    EXPECT_EQ(result.at("live"), true);
    EXPECT_EQ(result.at("pay").to_number<std::int64_t>(), run.pay);

    // late stays null if the run never reaches tick 1100, and the loop below dereferences it.
    ASSERT_TRUE(late);
    // One watcher was there throughout the outage and one joined after it; both must end up with
    // the whole list of answers.
    for (Socket* watcher : {&early, late.get()}) {
        const auto watched = watchToTheEnd(*watcher);
        EXPECT_EQ(watched.answers, run.answers) << "the answers missed while Redis was away never came";
        EXPECT_EQ(watched.end.at("outcome"), "finished");
        EXPECT_EQ(watched.end.at("pay").to_number<std::int64_t>(), run.pay);
    }
}

}  // namespace
}  // namespace tsubahaki::testing
