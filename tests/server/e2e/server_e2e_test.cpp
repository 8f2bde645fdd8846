/*
 * Runs a real server process and talks to it over sockets and HTTP. A played test goes one way:
 * start gives a seed, the scripted game is recorded locally under that seed, its answers are sent
 * at the shift's pace, and the server's result is compared with the local pay. Other tests upload
 * such a recording as a file. The fixture gives each test its own directory and server, so boards
 * and live lists begin empty; tests that need other options drop that server and start their own
 * on the same directory.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <chrono>
#include <fstream>
#include <thread>

#include "replay/answer_source.h"
#include "replay/replay_format.h"
#include "server/client/server_client.h"
#include "server/e2e/live_play.h"
#include "server/e2e/recorded_run.h"
#include "server/e2e/server_process.h"
#include "support/scratch_directory.h"

namespace tsubahaki::testing {
namespace {

namespace json = boost::json;
using server::client::Socket;
using Clock = std::chrono::steady_clock;

using namespace live_play;

// The order of the members matters: scratch is made before the server that works in it and
// destroyed after it. The constructor's body runs later than both, so the page is written when the
// server object already exists. The 2000 spaces give the page enough repetition for gzip to shrink
// it.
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

// Walks until tick 49, then spits at the multiples of 17: 51, 68, 85 and so on.
int spitEvery17(int tick) { return spitter(tick, 17); }

TEST_F(ServerTest, LiveRunIsProvenRankedNamedDownloadableAndWatchedByALateJoiner) {
    Socket player(HOST, server->port(), "/api/play");
    const auto started = start(player);
    const auto run = recordRun(started.seed, spitEvery17);
    // Without a pay that ranks, the places and board entries below would have nothing to show.
    ASSERT_GE(run.pay, 100) << "the script earns a pay that ranks";
    EXPECT_EQ(started.id.size(), 22u);
    EXPECT_EQ(started.token.size(), 43u);

    std::unique_ptr<Socket> watcher;
    std::string watchedRun;
    playAtPace(player, run, 10, [&](int tick) {
        // The callback runs inside the pacing loop, about 7 s into the shift at 10 ms a tick. The
        // watcher's opening message is all that is read here; its other messages are left unread
        // until the run is over, so reading them does not hold up the player.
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

    // The name goes over the player's own socket after the result. The ranked reply is read before
    // the board is asked for, so the entry is there with its name.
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
    // Both sides are compared as decoded answers, so it does not matter how they were grouped into
    // records.
    EXPECT_EQ(decoded(replay->answers), run.answers);

    // The late watcher got the seed, then every answer from the first, and the end.
    ASSERT_TRUE(watcher);
    const auto runMessage = parsed(watchedRun);
    EXPECT_EQ(runMessage.at("seed").to_number<std::int64_t>(), started.seed);
    std::vector<replay::Answer> watched;
    // Binary messages are appended in order of arrival, so it makes no difference where the server
    // cut the stream. The first text message is taken as the end and leaves the loop; a closed
    // socket fails the test instead of looping on.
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
    // The script looks at the tick and not at the game, so both recordings press the same keys at
    // the same ticks and differ by what their seeds make of them.
    const auto runA = recordRun(a.seed, spitEvery17);
    const auto runB = recordRun(b.seed, spitEvery17);
    playAtPace(second, runA, 10);
    const auto result = finish(second);
    // Two outcomes are right. If A's answers fit the questions that B's game asks, they are played
    // there and earn B's pay; if they do not fit, the replay is refused.
    if (result.at("type") == "result") {
        EXPECT_EQ(result.at("pay").to_number<std::int64_t>(), runB.pay) << "the pay is the game's under B's seed";
        // Two seeds may give the same keys the same pay; only where they do not does A's show.
        if (runA.pay != runB.pay) {
            EXPECT_NE(result.at("pay").to_number<std::int64_t>(), runA.pay);
        }
    } else {
        EXPECT_EQ(result.at("code"), "bad-replay");
        EXPECT_NE(std::string(result.at("message").as_string()).find("verdict"), std::string::npos);
    }
}

TEST_F(ServerTest, HalfSpeedIsKeptButNotLiveAndStandsOnNoBoard) {
    Socket player(HOST, server->port(), "/api/play");
    const auto started = start(player);
    auto run = recordRun(started.seed, spitEvery17);
    // The first 500 ticks at half the pace, the rest at the pace: 5 s late, 2.5 s behind even a
    // slow machine's ticks.
    RecordedRun slow = run;
    // The later ticks must be moved before the early ones are doubled. Tick 501 becomes 1001 and
    // tick 500 becomes 1000, so the order holds; doubling first would turn tick 300 into 600 and
    // then move it again. The -1 of answers outside the shift is left alone by both loops.
    for (auto& tick : slow.ticks)
        if (tick > 500) tick += 500;
    for (auto& tick : slow.ticks)
        if (tick >= 0 && tick <= 500) tick *= 2;
    playAtPace(player, slow, 10);
    const auto result = finish(player);
    // A slow run still gets a result and can be found by its id; what it loses is the live mark
    // and, with it, its place.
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
    // The slice needs a run of at least 600 answers. They go out in one message straight after the
    // start, sooner than a shift could ask for them. The server names the code, closes the socket
    // and counts the run as abandoned.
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
        // The extra pay makes this a bad message instead of being ignored, so a player has no way
        // to name a pay in finish.
        player.sendText(R"({"type":"finish","pay":99999})");
        EXPECT_EQ(parsed(player.read().data).at("code"), "bad-message");
    }
    {
        Socket player(HOST, server->port(), "/api/play");
        // This is no valid JSON either, yet the expected code is too-large, so the size has to be
        // judged first. 1009 is the WebSocket close code for a message that is too big.
        player.sendText(std::string(5000, '['));
        EXPECT_EQ(parsed(player.read().data).at("code"), "too-large");
        const auto message = player.read();
        EXPECT_TRUE(message.closed);
        EXPECT_EQ(message.closeCode, 1009) << "too large";
    }
    {
        Socket player(HOST, server->port(), "/api/play");
        // The id has the 22 characters of a real one, so the refusal is for a run that does not
        // exist and not for an id of the wrong length.
        player.sendText(R"({"type":"resume","id":"AAAAAAAAAAAAAAAAAAAAAA","token":"x"})");
        EXPECT_EQ(parsed(player.read().data).at("code"), "unknown-run");
    }
}

TEST_F(ServerTest, AFloodOfStartsFromOneAddressIsRateLimited) {
    std::vector<std::string> codes;
    // Each turn opens a new socket and closes it at the end of the turn, so the limit has to be
    // held by address and not by socket. Of the 12 starts 10 are taken; for a refused one the
    // error's code is collected instead.
    for (int i = 0; i < 12; ++i) {
        Socket player(HOST, server->port(), "/api/play");
        player.sendText(R"({"type":"start","version":"test"})");
        const auto message = parsed(player.read().data);
        codes.push_back(std::string(message.at("type") == "started" ? "started" : message.at("code").as_string()));
    }
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "started"), 10);
    EXPECT_EQ(codes.back(), "rate-limited");
}

// Builds the file of a finished recording: the header with the seed, the encoded answers and the
// end record, 0x83. The seed must be the one the run was recorded with, since the answers belong
// to that game.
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
    // The name is つば in percent-encoded UTF-8, three bytes to a letter; the board has to show it
    // decoded.
    const auto first = upload(file, "?name=%E3%81%A4%E3%81%B0");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(parsed(first.body).at("pay").to_number<std::int64_t>(), run.pay);
    const auto replays = getJson("/api/boards/replays");
    EXPECT_EQ(replays.at("pace"), "unproven");
    ASSERT_EQ(replays.at("runs").as_array().size(), 1u);
    EXPECT_EQ(replays.at("runs").as_array()[0].at("name"), "つば");
    // An upload carries no proof of its pace, so it stands on the replays' board and stays off the
    // all-time one, though its pay was accepted.
    EXPECT_TRUE(getJson("/api/boards/alltime").at("runs").as_array().empty());

    // This upload has no name but the same replay, so it is the run and not the whole request that
    // makes a duplicate.
    EXPECT_EQ(parsed(upload(file).body).at("code"), "duplicate");
    std::string edited = file;
    // The insertion goes in front of the last byte, so the end record stays last and the two extra
    // t keys are what is refused. The half file below goes wrong the other way: its answers stop
    // before the run is over.
    edited.insert(edited.size() - 1, "\x81\x74\x81\x74");  // keys after the run's end
    EXPECT_EQ(parsed(upload(edited).body).at("code"), "bad-replay");
    EXPECT_EQ(parsed(upload(file.substr(0, file.size() / 2)).body).at("code"), "bad-replay");
    EXPECT_EQ(upload(std::string(70 * 1024, 'x')).status, 413);
    // One name has 16 letters, the others hold the control characters 0x01 and 0x7F. The replay
    // itself is good and new, so the refusal is for the name. It has to leave nothing stored, or
    // the second turn would meet a duplicate.
    for (const std::string name : {"?name=ABCDEFGHIJKLMNOP", "?name=A%01B", "?name=A%7FB"}) {
        const auto refused = upload(replayBytes(777, recordRun(777, spitEvery17)), name);
        EXPECT_EQ(parsed(refused.body).at("code"), "bad-name") << name;
    }
}

TEST_F(ServerTest, AWatcherOfARunThatIsOverGetsItWholeAtOnce) {
    const auto run = recordRun(31, spitEvery17);
    const auto uploaded = server::client::request(HOST, server->port(), "POST", "/api/replays", replayBytes(31, run));
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    // Three messages are expected in a fixed order: the run with over set, one binary message with
    // all its answers, and the end.
    Socket watcher(HOST, server->port(), "/api/watch/" + std::string(parsed(uploaded.body).at("id").as_string()));
    const auto hello = parsed(watcher.read().data);
    EXPECT_EQ(hello.at("over"), true);
    EXPECT_EQ(hello.at("seed").to_number<std::int64_t>(), 31);
    const auto answers = watcher.read();
    ASSERT_FALSE(answers.text);
    EXPECT_EQ(decoded({reinterpret_cast<const std::uint8_t*>(answers.data.data()), answers.data.size()}), run.answers);
    const auto end = parsed(watcher.read().data);
    EXPECT_EQ(end.at("outcome"), "finished");
    EXPECT_EQ(end.at("pay").to_number<std::int64_t>(), run.pay);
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
        // These 20 answers are sent without waiting for a reply, and the test asks no more of the
        // open run than that it ends as abandoned. SIGKILL gives the process no chance to save on
        // its way out, so the uploaded run, acknowledged with a 200, must have been stored before.
        player.sendBinary(records(std::span(live.answers).first(20)));
        server->stop(SIGKILL);
    }
    // The right side is evaluated first, so the new process starts before the old object is
    // destroyed. The old process was stopped above, and the same directory hands its data on to
    // the new one.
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
    // With no-cache a browser may keep the page but has to ask again before using it. It sends the
    // etag back as If-None-Match, and an unchanged page is answered with 304.
    const auto again = server::client::request(HOST, server->port(), "GET", "/", "", {{"If-None-Match", page.headers.at("etag")}});
    EXPECT_EQ(again.status, 304);
    const auto packed = server::client::request(HOST, server->port(), "GET", "/index.html", "", {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(packed.headers.at("content-encoding"), "gzip");
    EXPECT_LT(packed.body.size(), page.body.size());
    // Decoded, %2e%2e is the parent directory and %2F a slash, so these paths would mean something
    // else than they spell. They get 400, while a plain path with no file gets 404.
    EXPECT_EQ(get("/%2e%2e/etc/passwd").status, 400);
    EXPECT_EQ(get("/a/%2F/b").status, 400);
    EXPECT_EQ(get("/nothing-here").status, 404);
}

// A run's address opens the page, which plays that run's replay; only an id's characters make one.
TEST_F(ServerTest, ARunsAddressIsThePage) {
    const std::string page = get("/").body;
    // No run has been played on this fixture's server, yet the address gives the page, so the id
    // is judged by its characters and not looked up. A query changes nothing.
    EXPECT_EQ(get("/r/AbC-_0123456789xyzABCD").body, page);
    EXPECT_EQ(get("/r/AbC-_0123456789xyzABCD?speed=2").body, page);
    for (const std::string target : {"/r/", "/r/a/b", "/r/a.b", "/r/%2e%2e", "/rr/abc"}) {
        EXPECT_NE(get(target).status, 200) << target;
    }
}

// Entries without an id are skipped, as an unlisted run's is on the all-time board, so the result
// can be shorter than the list.
std::vector<std::string> idsOn(const json::array& runs) {
    std::vector<std::string> ids;
    for (const auto& run : runs)
        if (run.as_object().contains("id")) ids.emplace_back(run.at("id").as_string());
    return ids;
}

bool holds(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A second script that spits at 69, 92 and so on, so that two runs on one daily seed can earn
// different pays.
int spitEvery23(int tick) { return spitter(tick, 23); }

TEST_F(ServerTest, DailyRunsShareTheDaysSeedAndBoardAndAnUnlistedRunIsFoundOnlyByItsId) {
    Socket first(HOST, server->port(), "/api/play");
    Socket second(HOST, server->port(), "/api/play");
    Socket hidden(HOST, server->port(), "/api/play");
    const auto a = start(first, true, true);
    const auto b = start(second, true, true);
    const auto u = start(hidden, false, false);
    EXPECT_EQ(a.seed, b.seed) << "every daily run of a day plays the day's seed";
    EXPECT_EQ(a.message.at("day"), b.message.at("day"));
    const auto runA = recordRun(a.seed, spitEvery17);
    const auto runB = recordRun(b.seed, spitEvery23);
    const auto runU = recordRun(u.seed, spitEvery17);

    // Three runs go on at once, two on threads and the unlisted one here, because the live list
    // has to be read while they are being played. Each socket is used by one thread until the
    // joins; after them this thread finishes the three in turn.
    std::thread playsA([&] { playAtPace(first, runA, 10); });
    std::thread playsB([&] { playAtPace(second, runB, 10); });
    std::vector<std::string> liveIds;
    playAtPace(hidden, runU, 10, [&](int tick) {
        if (tick == 700) liveIds = idsOn(getJson("/api/live").at("runs").as_array());
    });
    playsA.join();
    playsB.join();
    EXPECT_TRUE(holds(liveIds, a.id));
    EXPECT_FALSE(holds(liveIds, u.id)) << "an unlisted run is not in the live list";
    for (Socket* socket : {&first, &second, &hidden}) {
        const auto result = finish(*socket);
        ASSERT_EQ(result.at("type"), "result") << json::serialize(result);
        EXPECT_EQ(result.at("live"), true);
    }

    const auto daily = getJson("/api/boards/daily");
    EXPECT_EQ(daily.at("day"), a.message.at("day"));
    const auto dailyIds = idsOn(daily.at("runs").as_array());
    EXPECT_EQ(daily.at("runs").as_array().size(), 2u) << "the day's board holds the daily runs only";
    EXPECT_TRUE(holds(dailyIds, a.id) && holds(dailyIds, b.id));

    // The all-time board shows every ranked run; the unlisted one by its name and pay alone.
    const auto allTime = getJson("/api/boards/alltime").at("runs").as_array();
    ASSERT_EQ(allTime.size(), 3u);
    int withoutId = 0;
    // One entry of the three comes without an id and must be the unlisted run's, known by its pay.
    // The missing id is what keeps a reader of the board from opening that run.
    for (const auto& entry : allTime) {
        if (entry.as_object().contains("id")) continue;
        ++withoutId;
        EXPECT_EQ(entry.at("pay").to_number<std::int64_t>(), runU.pay);
        EXPECT_TRUE(entry.as_object().contains("name"));
    }
    EXPECT_EQ(withoutId, 1);
    EXPECT_FALSE(holds(idsOn(allTime), u.id));

    // Around a run: its place on the board it is asked for, and its neighbours.
    const auto around = getJson("/api/runs/" + b.id + "/around?board=daily");
    const auto aroundIds = idsOn(around.at("runs").as_array());
    EXPECT_TRUE(holds(aroundIds, a.id) && holds(aroundIds, b.id));
    // The runs were finished with A first, so on equal pays the expected place of B is 2.
    const int placeOfB = runB.pay > runA.pay ? 1 : 2;
    EXPECT_EQ(around.at("place").to_number<std::int64_t>(), placeOfB);
    // The unlisted run has a place as well, for whoever asks with its id.
    EXPECT_FALSE(getJson("/api/runs/" + u.id + "/around").at("place").is_null());

    // Through its id the unlisted run is there: described, downloadable and watchable.
    EXPECT_EQ(getJson("/api/runs/" + u.id).at("pay").to_number<std::int64_t>(), runU.pay);
    EXPECT_EQ(get("/api/runs/" + u.id + "/replay").status, 200);
    Socket watcher(HOST, server->port(), "/api/watch/" + u.id);
    const auto opening = parsed(watcher.read().data);
    EXPECT_EQ(opening.at("over"), true);
    EXPECT_EQ(opening.at("seed").to_number<std::int64_t>(), u.seed);
}

// Resumes the run on a new socket, waiting for the server to have seen the old one go.
json::object resumeOn(Socket& socket, const Started& run, const std::string& token) {
    socket.sendText(json::serialize(json::object{{"type", "resume"}, {"id", run.id}, {"token", token}}));
    return parsed(socket.read().data);
}

TEST_F(ServerTest, ADroppedLinkIsResumedMidRunAndTheRunFinishesLive) {
    auto player = std::make_unique<Socket>(HOST, server->port(), "/api/play");
    const auto started = start(*player);
    const auto run = recordRun(started.seed, spitEvery17);
    std::size_t sent = 0;
    // player is captured by reference, so after the swap below the same function writes to the new
    // socket. sent counts the answers handed over, to be compared with the server's own count on
    // resuming.
    const Send send = [&](const std::vector<std::uint8_t>& bytes) {
        player->sendBinary(bytes);
        sent += decoded(bytes).size();
    };
    playAtPace(send, run, 10, [&](int tick) {
        // Answers gathered since the last send are still in the pacing loop's batch here. They are
        // not in sent yet, and they go out over the resumed socket.
        if (tick != 700) return;
        player->close();
        Socket thief(HOST, server->port(), "/api/play");
        // A wrong token is refused and must not harm the run, which its owner resumes right after.
        EXPECT_EQ(resumeOn(thief, started, "not-the-token").at("code"), "bad-token");
        json::object resumed;
        // The loop goes on while the refusal is run-over, the code given while another socket
        // still holds the run, and until the 2 s are up. Another error ends it at once and fails
        // the check below it.
        const auto giveUp = Clock::now() + std::chrono::seconds(2);
        do {  // the old socket's close may reach the server a moment after the new one opens
            player = std::make_unique<Socket>(HOST, server->port(), "/api/play");
            resumed = resumeOn(*player, started, started.token);
        } while (resumed.at("type") == "error" && resumed.at("code") == "run-over" && Clock::now() < giveUp);
        // An ASSERT in a callback leaves the callback and not the test, so the play would go on
        // after a failure here.
        ASSERT_EQ(resumed.at("type"), "resumed") << json::serialize(resumed);
        EXPECT_EQ(resumed.at("answers").to_number<std::int64_t>(), static_cast<std::int64_t>(sent));
        Socket second(HOST, server->port(), "/api/play");
        EXPECT_EQ(resumeOn(second, started, started.token).at("code"), "run-over") << "one socket plays a run";
    });
    // Time spent in the callback is made up, because the pacing loop's instants are fixed from its
    // beginning: overdue ticks are sent without sleeping. The run is expected to count as live in
    // spite of the gap.
    const auto result = finish(*player);
    ASSERT_EQ(result.at("type"), "result") << json::serialize(result);
    EXPECT_EQ(result.at("pay").to_number<std::int64_t>(), run.pay);
    EXPECT_EQ(result.at("live"), true);
    EXPECT_EQ(getJson("/api/runs/" + started.id).at("outcome"), "finished");
}

// A missing log reads as an empty string, so a caller that looks for something absent must first
// find something present.
std::string logOf(const std::filesystem::path& dir) {
    std::ifstream in(dir / "server.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One way of giving the server its token, with the token that must then work and one that must
// not. Where both sources are set, the refused token is the environment's, which shows that the
// file goes first.
struct TokenSource {
    const char* name;
    bool file;
    bool environment;
    const char* accepted;  // the token that removes
    const char* refused;   // a token that does not
};

TEST_F(ServerTest, OnlyTheOperatorsTokenRemovesAndTheLogNeverHoldsIt) {
    // The fixture's server is stopped here, so that one server at a time works in the directory;
    // the servers in the loop each end with their turn.
    server.reset();
    const std::string fileToken = "file-token-8d1f0c7e5b2a";
    const std::string environmentToken = "environment-token-93be61";
    // The file ends in a newline, but the requests send the token without one, so the server must
    // not take the newline as part of it.
    std::ofstream(scratch.path() / "token") << fileToken << "\n";
    const std::vector<TokenSource> sources = {
        {"a file", true, false, "file-token-8d1f0c7e5b2a", "environment-token-93be61"},
        {"the environment", false, true, "environment-token-93be61", "file-token-8d1f0c7e5b2a"},
        {"a file before the environment", true, true, "file-token-8d1f0c7e5b2a", "environment-token-93be61"},
    };
    // The directory is shared by the turns, and the runs stored in it outlive each server. Names
    // and seeds therefore carry i: a replay that is still stored would be refused as a duplicate,
    // and a name used twice would spoil the count of removed runs.
    for (std::uint32_t i = 0; i < sources.size(); ++i) {
        const TokenSource& source = sources[i];
        std::vector<std::string> options;
        if (source.file) options = {"--operator-token-file", (scratch.path() / "token").string()};
        std::vector<std::string> environment;
        if (source.environment) environment = {"TSUBAHAKI_OPERATOR_TOKEN=" + environmentToken};
        ServerProcess operated(scratch.path(), options, environment);
        const auto removal = [&](const std::string& target, const std::map<std::string, std::string>& headers) {
            return server::client::request(HOST, operated.port(), "DELETE", target, "", headers);
        };
        const auto bearer = [](const std::string& token) {
            return std::map<std::string, std::string>{{"Authorization", "Bearer " + token}};
        };
        const auto uploaded = server::client::request(HOST, operated.port(), "POST", "/api/replays?name=OP" + std::to_string(i),
                                                      replayBytes(500 + i, recordRun(500 + i, spitEvery17)));
        ASSERT_EQ(uploaded.status, 200) << source.name << ": " << uploaded.body;
        const std::string id(parsed(uploaded.body).at("id").as_string());

        // No token gives 401, a wrong one 403. The GET after the three refused removals shows that
        // the run is still there; the accepted token then removes it, and the same GET turns to
        // 404.
        EXPECT_EQ(removal("/api/runs/" + id, {}).status, 401) << source.name;
        EXPECT_EQ(removal("/api/runs/" + id, bearer(source.refused)).status, 403) << source.name;
        EXPECT_EQ(removal("/api/names/OP" + std::to_string(i), bearer("")).status, 401) << "an empty token is none";
        EXPECT_EQ(server::client::request(HOST, operated.port(), "GET", "/api/runs/" + id).status, 200) << source.name;
        EXPECT_EQ(removal("/api/runs/" + id, bearer(source.accepted)).status, 200) << source.name;
        EXPECT_EQ(server::client::request(HOST, operated.port(), "GET", "/api/runs/" + id).status, 404) << source.name;

        const auto second = server::client::request(HOST, operated.port(), "POST", "/api/replays?name=NM" + std::to_string(i),
                                                    replayBytes(600 + i, recordRun(600 + i, spitEvery17)));
        ASSERT_EQ(second.status, 200) << second.body;
        // Removal by name reports how many runs went. One run was uploaded under this name, so the
        // count is 1.
        const auto byName = removal("/api/names/NM" + std::to_string(i), bearer(source.accepted));
        EXPECT_EQ(parsed(byName.body).at("removed").to_number<std::int64_t>(), 1) << source.name;
    }
    const std::string log = logOf(scratch.path());
    // This comes before the two searches for the tokens: an empty log would hold neither of them
    // and would prove nothing.
    EXPECT_NE(log.find("removed by the operator"), std::string::npos) << "the log is the server's";
    EXPECT_EQ(log.find(fileToken), std::string::npos);
    EXPECT_EQ(log.find(environmentToken), std::string::npos);
}

// Each case makes eleven starts against a limit of ten for one client, so 11 taken means that the
// clients were told apart and 10 that they were counted as one.
struct ProxyCase {
    const char* name;
    const char* trustedProxy;
    bool eachFromItsOwnAddress;  // whether each start's X-Forwarded-For names a client of its own
    int startsTaken;             // of eleven
};

TEST_F(ServerTest, XForwardedForCountsOnlyFromTheTrustedProxy) {
    server.reset();
    // The test connects from HOST, which the first two servers trust. The third trusts another
    // address, so the header is ignored there and the eleven starts count as HOST's own, however
    // many clients it names.
    const std::vector<ProxyCase> cases = {
        {"the trusted proxy's clients, each its own", "127.0.0.1", true, 11},
        {"one client of the trusted proxy", "127.0.0.1", false, 10},
        {"another peer's header, ignored", "127.0.0.2", true, 10},
    };
    for (const ProxyCase& c : cases) {
        ServerProcess proxied(scratch.path(), {"--trusted-proxy", c.trustedProxy});
        int taken = 0;
        for (int i = 0; i < 11; ++i) {
            // The header's first entry is the same on every start. Eleven starts can pass in the
            // first case only if the last entry is the one that counts, here a number from 1 to
            // 11, or 99 for the shared client.
            const std::string client = "203.0.113." + std::to_string(c.eachFromItsOwnAddress ? i + 1 : 99);
            Socket player(HOST, proxied.port(), "/api/play", {{"X-Forwarded-For", "198.51.100.7, " + client}});
            player.sendText(R"({"type":"start","version":"test"})");
            const auto message = parsed(player.read().data);
            if (message.at("type") == "started") ++taken;
            else EXPECT_EQ(message.at("code"), "rate-limited") << c.name;
        }
        EXPECT_EQ(taken, c.startsTaken) << c.name;
    }
}

TEST_F(ServerTest, AWatcherWhoSpeaksIsToldWhyAndClosed) {
    Socket player(HOST, server->port(), "/api/play");
    const auto started = start(player);
    // What is said decides both codes: 1008 is the WebSocket close code for a broken policy, 1009
    // the one for a message that is too big.
    const struct {
        std::string said;
        const char* code;
        int closeCode;
    } cases[] = {{R"({"type":"finish"})", "bad-message", 1008}, {std::string(5000, 'x'), "too-large", 1009}};
    for (const auto& c : cases) {
        Socket watcher(HOST, server->port(), "/api/watch/" + started.id);
        EXPECT_EQ(parsed(watcher.read().data).at("type"), "run");
        // The binary message comes even now, when the player has sent no answers. It has to be
        // read first, so that the next read is the reply to what the watcher says.
        EXPECT_FALSE(watcher.read().text) << "the answers so far";
        watcher.sendText(c.said);
        // The reason arrives as a text message of its own before the close, so two reads are
        // needed, and the second gives the close code.
        const auto told = watcher.read();
        ASSERT_TRUE(told.text && !told.closed);
        EXPECT_EQ(parsed(told.data).at("code"), c.code);
        const auto closed = watcher.read();
        EXPECT_TRUE(closed.closed);
        EXPECT_EQ(closed.closeCode, c.closeCode);
    }
    // The run goes on for its player, and a watcher who just leaves takes nothing with it.
    { Socket leaving(HOST, server->port(), "/api/watch/" + started.id); }
    EXPECT_EQ(idsOn(getJson("/api/live").at("runs").as_array()), std::vector<std::string>{started.id});
}

}  // namespace
}  // namespace tsubahaki::testing
