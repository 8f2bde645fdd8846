#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <chrono>
#include <fstream>
#include <thread>

#include "replay/answer_source.h"
#include "replay/replay_format.h"
#include "server/client/server_client.h"
#include "server/e2e/recorded_run.h"
#include "server/e2e/server_process.h"
#include "support/scratch_directory.h"

namespace tsubahaki::testing {
namespace {

namespace json = boost::json;
using server::client::Socket;
using Clock = std::chrono::steady_clock;

constexpr const char* HOST = "127.0.0.1";

json::object parsed(const std::string& text) { return json::parse(text).as_object(); }

std::vector<std::uint8_t> records(std::span<const replay::Answer> answers) {
    replay::AnswerEncoder encoder;
    for (const auto& a : answers) encoder.add(a);
    return encoder.bytes();
}

std::vector<replay::Answer> decoded(std::span<const std::uint8_t> bytes) {
    std::vector<replay::Answer> answers;
    replay::AnswerReader reader(bytes);
    while (auto a = reader.next()) answers.push_back(*a);
    return answers;
}

struct Started {
    std::string id;
    std::string token;
    std::uint32_t seed = 0;
    json::object message;
};

Started start(Socket& socket, bool listed = true) {
    socket.sendText(json::serialize(json::object{{"type", "start"}, {"daily", false}, {"listed", listed}, {"version", "test"}}));
    const auto message = parsed(socket.read().data);
    EXPECT_EQ(message.at("type"), "started") << json::serialize(message);
    return {std::string(message.at("id").as_string()), std::string(message.at("token").as_string()),
            static_cast<std::uint32_t>(message.at("seed").to_number<std::int64_t>()), message};
}

// Sends the answers as a player would: those before the shift at once, each shift tick's at
// its real instant (tickMs apart), batched every 50 ms; onTick hears each tick reached.
void playAtPace(Socket& socket, const RecordedRun& run, int tickMs, const std::function<void(int)>& onTick = {}) {
    const auto begin = Clock::now();
    std::vector<replay::Answer> batch;
    auto due = begin;
    int lastTick = -1;
    for (std::size_t i = 0; i < run.answers.size(); ++i) {
        const int tick = run.ticks[i];
        if (tick >= 0 && tick != lastTick) {
            lastTick = tick;
            if (onTick) onTick(tick);
            const auto at = begin + std::chrono::milliseconds(tick * tickMs);
            if (at >= due) {
                if (!batch.empty()) socket.sendBinary(records(batch));
                batch.clear();
                std::this_thread::sleep_until(at);
                due = at + std::chrono::milliseconds(50);
            }
        }
        batch.push_back(run.answers[i]);
    }
    if (!batch.empty()) socket.sendBinary(records(batch));
}

json::object finish(Socket& socket) {
    socket.sendText(R"({"type":"finish"})");
    return parsed(socket.read().data);
}

class ServerTest : public ::testing::Test {
protected:
    ServerTest() {
        std::filesystem::create_directories(scratch.path() / "site");
        std::ofstream(scratch.path() / "site" / "index.html") << "<!doctype html><title>tsubahaki</title>" << std::string(2000, ' ');
    }
    server::client::HttpAnswer get(const std::string& target) { return server::client::request(HOST, server->port(), "GET", target); }
    json::object getJson(const std::string& target) { return parsed(get(target).body); }

    ScratchDirectory scratch;
    std::unique_ptr<ServerProcess> server = std::make_unique<ServerProcess>(scratch.path());
};

int spitEvery17(int tick) { return spitter(tick, 17); }

TEST_F(ServerTest, LiveRunIsProvenRankedNamedDownloadableAndWatchedByALateJoiner) {
    Socket player(HOST, server->port(), "/api/play");
    const auto started = start(player);
    const auto run = recordRun(started.seed, spitEvery17);
    ASSERT_GE(run.pay, 100) << "the script earns a pay that ranks";
    EXPECT_EQ(started.id.size(), 22u);
    EXPECT_EQ(started.token.size(), 43u);

    std::unique_ptr<Socket> watcher;
    std::string watchedRun;
    playAtPace(player, run, 10, [&](int tick) {
        if (tick != 700 || watcher) return;
        EXPECT_NE(json::serialize(getJson("/api/live")).find(started.id), std::string::npos);
        watcher = std::make_unique<Socket>(HOST, server->port(), "/api/watch/" + started.id);
        watchedRun = watcher->read().data;
    });
    const auto result = finish(player);
    ASSERT_EQ(result.at("type"), "result") << json::serialize(result);
    EXPECT_EQ(result.at("pay").to_number<std::int64_t>(), run.pay);
    EXPECT_EQ(result.at("live"), true);
    EXPECT_EQ(result.at("place").to_number<std::int64_t>(), 1);

    player.sendText(json::serialize(json::object{{"type", "name"}, {"name", "ＡＢＣ"}}));
    const auto ranked = parsed(player.read().data);
    ASSERT_EQ(ranked.at("type"), "ranked") << json::serialize(ranked);
    EXPECT_EQ(ranked.at("place").to_number<std::int64_t>(), 1);

    const auto board = getJson("/api/boards/alltime").at("runs").as_array();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].at("id"), started.id.c_str());
    EXPECT_EQ(board[0].at("name"), "ＡＢＣ");
    EXPECT_EQ(board[0].at("pay").to_number<std::int64_t>(), run.pay);

    // The download is the run: its seed and the very answers, and they play to the same pay.
    const auto download = get("/api/runs/" + started.id + "/replay");
    ASSERT_EQ(download.status, 200);
    EXPECT_EQ(download.headers.at("content-disposition"), "attachment; filename=\"tsubahaki-" + started.id + ".rep\"");
    std::string error;
    const auto replay = replay::parseReplay(
        {reinterpret_cast<const std::uint8_t*>(download.body.data()), download.body.size()}, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header.seed, started.seed);
    EXPECT_TRUE(replay->finished);
    EXPECT_EQ(decoded(replay->answers), run.answers);

    // The late watcher got the seed, then every answer from the first, and the end.
    ASSERT_TRUE(watcher);
    const auto runMessage = parsed(watchedRun);
    EXPECT_EQ(runMessage.at("seed").to_number<std::int64_t>(), started.seed);
    std::vector<replay::Answer> watched;
    for (;;) {
        const auto message = watcher->read();
        ASSERT_FALSE(message.closed) << "the watcher's socket closed before the end";
        if (message.text) {
            const auto end = parsed(message.data);
            EXPECT_EQ(end.at("type"), "end");
            EXPECT_EQ(end.at("outcome"), "finished");
            EXPECT_EQ(end.at("pay").to_number<std::int64_t>(), run.pay);
            break;
        }
        const auto part = decoded({reinterpret_cast<const std::uint8_t*>(message.data.data()), message.data.size()});
        watched.insert(watched.end(), part.begin(), part.end());
    }
    EXPECT_EQ(watched, run.answers);
}

TEST_F(ServerTest, AnswersRecordedUnderAnotherRunsSeedGetTheServersOwnVerdict) {
    Socket first(HOST, server->port(), "/api/play");
    Socket second(HOST, server->port(), "/api/play");
    const auto a = start(first);
    const auto b = start(second);
    ASSERT_NE(a.seed, b.seed);
    const auto runA = recordRun(a.seed, spitEvery17);
    const auto runB = recordRun(b.seed, spitEvery17);
    playAtPace(second, runA, 10);
    const auto result = finish(second);
    if (result.at("type") == "result") {
        EXPECT_EQ(result.at("pay").to_number<std::int64_t>(), runB.pay) << "the pay is the game's under B's seed";
        EXPECT_NE(result.at("pay").to_number<std::int64_t>(), runA.pay);
    } else {
        EXPECT_EQ(result.at("code"), "bad-replay");
        EXPECT_NE(std::string(result.at("message").as_string()).find("verdict"), std::string::npos);
    }
}

TEST_F(ServerTest, HalfSpeedIsKeptButNotLiveAndStandsOnNoBoard) {
    Socket player(HOST, server->port(), "/api/play");
    const auto started = start(player);
    auto run = recordRun(started.seed, spitEvery17);
    // The first 200 ticks at half the pace, the rest at the pace: the lag grew by 2 s.
    RecordedRun slow = run;
    for (auto& tick : slow.ticks)
        if (tick > 200) tick += 200;
    for (auto& tick : slow.ticks)
        if (tick >= 0 && tick <= 200) tick *= 2;
    playAtPace(player, slow, 10);
    const auto result = finish(player);
    ASSERT_EQ(result.at("type"), "result") << json::serialize(result);
    EXPECT_EQ(result.at("live"), false);
    EXPECT_TRUE(result.at("place").is_null());
    EXPECT_FALSE(std::string(result.at("reason").as_string()).empty());
    EXPECT_TRUE(getJson("/api/boards/alltime").at("runs").as_array().empty());
    EXPECT_EQ(getJson("/api/runs/" + started.id).at("live"), false);
}

TEST_F(ServerTest, AnswersComputedAheadAreRefusedAtOnce) {
    Socket player(HOST, server->port(), "/api/play");
    const auto started = start(player);
    const auto run = recordRun(started.seed, spitEvery17);
    const std::vector<replay::Answer> early(run.answers.begin(), run.answers.begin() + 600);
    player.sendBinary(records(early));
    const auto refused = parsed(player.read().data);
    EXPECT_EQ(refused.at("code"), "ahead");
    EXPECT_TRUE(player.read().closed);
    EXPECT_EQ(getJson("/api/runs/" + started.id).at("outcome"), "abandoned");
}

TEST_F(ServerTest, MessagesOutsideTheProtocolAreRefusedWithTheirCodes) {
    {
        Socket player(HOST, server->port(), "/api/play");
        start(player);
        player.sendText(R"({"type":"finish","pay":99999})");
        EXPECT_EQ(parsed(player.read().data).at("code"), "bad-message");
    }
    {
        Socket player(HOST, server->port(), "/api/play");
        player.sendText(std::string(5000, '['));
        const auto message = player.read();
        EXPECT_TRUE(message.closed);
        EXPECT_EQ(message.closeCode, 1009) << "too large";
    }
    {
        Socket player(HOST, server->port(), "/api/play");
        player.sendText(R"({"type":"resume","id":"AAAAAAAAAAAAAAAAAAAAAA","token":"x"})");
        EXPECT_EQ(parsed(player.read().data).at("code"), "unknown-run");
    }
}

TEST_F(ServerTest, AFloodOfStartsFromOneAddressIsRateLimited) {
    std::vector<std::string> codes;
    for (int i = 0; i < 12; ++i) {
        Socket player(HOST, server->port(), "/api/play");
        player.sendText(R"({"type":"start"})");
        const auto message = parsed(player.read().data);
        codes.push_back(std::string(message.at("type") == "started" ? "started" : message.at("code").as_string()));
    }
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "started"), 10);
    EXPECT_EQ(codes.back(), "rate-limited");
}

std::string replayBytes(std::uint32_t seed, const RecordedRun& run) {
    auto bytes = replay::encodeReplayHeader({"0.1.0", seed});
    const auto answers = records(run.answers);
    bytes.insert(bytes.end(), answers.begin(), answers.end());
    bytes.push_back(0x83);
    return {bytes.begin(), bytes.end()};
}

TEST_F(ServerTest, UploadedReplaysStandOnTheirOwnBoardAndEditedOrRepeatedOnesAreRefused) {
    const auto run = recordRun(4242, spitEvery17);
    const auto file = replayBytes(4242, run);
    const auto upload = [&](const std::string& body, const std::string& name = "") {
        return server::client::request(HOST, server->port(), "POST", "/api/replays" + name, body);
    };
    const auto first = upload(file, "?name=%E3%81%A4%E3%81%B0");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(parsed(first.body).at("pay").to_number<std::int64_t>(), run.pay);
    const auto replays = getJson("/api/boards/replays");
    EXPECT_EQ(replays.at("pace"), "unproven");
    ASSERT_EQ(replays.at("runs").as_array().size(), 1u);
    EXPECT_EQ(replays.at("runs").as_array()[0].at("name"), "つば");
    EXPECT_TRUE(getJson("/api/boards/alltime").at("runs").as_array().empty());

    EXPECT_EQ(parsed(upload(file).body).at("code"), "duplicate");
    std::string edited = file;
    edited.insert(edited.size() - 1, "\x81\x74\x81\x74");  // keys after the run's end
    EXPECT_EQ(parsed(upload(edited).body).at("code"), "bad-replay");
    EXPECT_EQ(parsed(upload(file.substr(0, file.size() / 2)).body).at("code"), "bad-replay");
    EXPECT_EQ(upload(std::string(70 * 1024, 'x')).status, 413);
    for (const std::string name : {"?name=ABCDEFGHIJKLMNOP", "?name=A%01B", "?name=A%7FB"}) {
        const auto refused = upload(replayBytes(777, recordRun(777, spitEvery17)), name);
        EXPECT_EQ(parsed(refused.body).at("code"), "bad-name") << name;
    }
}

TEST_F(ServerTest, KilledMidRunItKeepsWhatItAcknowledgedAndAbandonsTheOpenRuns) {
    const auto run = recordRun(99, spitEvery17);
    const auto uploaded = server::client::request(HOST, server->port(), "POST", "/api/replays", replayBytes(99, run));
    ASSERT_EQ(uploaded.status, 200);
    const std::string kept(parsed(uploaded.body).at("id").as_string());
    std::string open;
    {
        Socket player(HOST, server->port(), "/api/play");
        const auto started = start(player);
        open = started.id;
        const auto live = recordRun(started.seed, spitEvery17);
        player.sendBinary(records(std::span(live.answers).first(20)));
        server->stop(SIGKILL);
    }
    server = std::make_unique<ServerProcess>(scratch.path());
    EXPECT_EQ(getJson("/api/runs/" + kept).at("pay").to_number<std::int64_t>(), run.pay);
    EXPECT_EQ(getJson("/api/runs/" + open).at("outcome"), "abandoned");
    EXPECT_EQ(getJson("/api/boards/replays").at("runs").as_array().size(), 1u);
}

TEST_F(ServerTest, TheSiteIsServedWithThePagesHeaders) {
    const auto page = get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.headers.at("content-security-policy").find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(page.headers.at("x-content-type-options"), "nosniff");
    EXPECT_EQ(page.headers.at("cache-control"), "no-cache");
    const auto again = server::client::request(HOST, server->port(), "GET", "/", "", {{"If-None-Match", page.headers.at("etag")}});
    EXPECT_EQ(again.status, 304);
    const auto packed = server::client::request(HOST, server->port(), "GET", "/index.html", "", {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(packed.headers.at("content-encoding"), "gzip");
    EXPECT_LT(packed.body.size(), page.body.size());
    EXPECT_EQ(get("/%2e%2e/etc/passwd").status, 400);
    EXPECT_EQ(get("/a/%2F/b").status, 400);
    EXPECT_EQ(get("/nothing-here").status, 404);
}

}  // namespace
}  // namespace tsubahaki::testing
