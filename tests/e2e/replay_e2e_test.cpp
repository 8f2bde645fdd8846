#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <thread>

#include "display/apng_reader.h"
#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";
const std::string RANKING_OPENED = "ファイル quelp.dat を読み書き用に開きます";

bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// The words that end a shift: the pay after a full one, the repaint count after a collapse.
// A terminal's line ends are plain line feeds here, as a pipe carries them.
std::string endingLine(std::string output, const std::string& start, const std::string& end) {
    std::erase(output, '\r');
    const std::size_t from = output.find(start);
    if (from == std::string::npos) return {};
    const std::size_t to = output.find(end, from);
    return to == std::string::npos ? std::string{} : output.substr(from, to - from);
}

// One line on standard error, nothing else: no greeting, nothing drawn.
void expectRefused(const PlainRun& run, const std::string& start) {
    EXPECT_TRUE(exitedWith(run.status, 2)) << run.output;
    EXPECT_EQ(run.output.rfind(start, 0), 0u) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

// The picture shown in the terminal, so that the words drawn into it can be waited for.
RunOptions recording(const std::string& replay) {
    RunOptions options;
    options.arguments = {"--record", replay};
    return options;
}

struct ReplayE2eTest : ::testing::Test {
    ~ReplayE2eTest() override { std::filesystem::remove_all(scratch); }
    const std::string scratch = makeScratchDirectory();
};

// Walk to x 680 and spit three times: the collapse, about a second into the shift.
std::string recordCollapse(const std::string& replay) {
    PtyProcess game(recording(replay));
    EXPECT_TRUE(game.waitFor(GREETING));
    game.send("qz" + std::string(96, 'd') + "ttt");
    game.send("k");  // the ending
    EXPECT_TRUE(game.waitFor("[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…")) << game.output();
    EXPECT_TRUE(game.waitFor("   5|"));
    game.send("k");
    const auto status = game.wait();
    EXPECT_TRUE(status && exitedWith(*status, 0)) << game.output();
    return game.output();
}

TEST_F(ReplayE2eTest, ARecordedFullShiftReplaysWithTheSamePay) {
    const std::string replay = scratch + "/run.rep";
    PtyProcess game(recording(replay));
    ASSERT_TRUE(game.waitFor(GREETING));
    // Two spits at most, so never the third hit: a full shift whose pay depends on where the
    // cars of this run's seed happen to be. The keys are typed while the shift runs.
    game.send("gh");
    for (const char* keys : {"ssss", "t", "wwwwwwwwww", "dd", "t", "aa"}) {
        game.send(keys);
        ASSERT_FALSE(game.waitFor("今日は帰らねぇぞ", std::chrono::milliseconds(700)));
    }
    ASSERT_TRUE(game.waitFor("今日は帰らねぇぞ", std::chrono::seconds(100)));
    game.send("k");
    ASSERT_TRUE(game.waitFor("ランク"));
    if (game.waitFor("■名前", std::chrono::milliseconds(500))) game.send("rec\n");
    ASSERT_TRUE(game.waitFor("   5|"));
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status && exitedWith(*status, 0)) << game.output();
    const std::string pay = endingLine(game.output(), "[工場長]ﾟ３ﾟ)今日は", "円だ");
    ASSERT_FALSE(pay.empty()) << game.output();

    const PlainRun replayed = runWithoutTerminal({"--replay", replay, "--speed", "0", "--display=none"});
    EXPECT_TRUE(exitedWith(replayed.status, 0)) << replayed.output;
    EXPECT_EQ(endingLine(replayed.output, "[工場長]ﾟ３ﾟ)今日は", "円だ"), pay) << replayed.output;
    EXPECT_EQ(replayed.output.find(RANKING_OPENED), std::string::npos) << "a replay leaves the ranking alone";
}

TEST_F(ReplayE2eTest, AReplayBecomesAnAnimationThatStartsWithTheTitle) {
    const std::string replay = scratch + "/run.rep";
    const std::string recorded = recordCollapse(replay);
    const std::string animation = scratch + "/run.png";
    const std::string snapshot = scratch + "/last.png";
    const PlainRun replayed = runWithoutTerminal(
        {"--replay=" + replay, "--speed=0", "--display=none", "--animation", animation, "--snapshot", snapshot});
    ASSERT_TRUE(exitedWith(replayed.status, 0)) << replayed.output;
    const std::string count = "[工場長]ﾟ３ﾟ)最期につばで塗り替えた台数は";
    EXPECT_EQ(endingLine(replayed.output, count, "\n"), endingLine(recorded, count, "\n"));
    const std::string bytes = fileBytes(animation);
    const testing::Apng apng = testing::readApng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_EQ(apng.error, "");
    EXPECT_EQ(apng.width, 840);
    EXPECT_EQ(apng.height, 600);
    EXPECT_GT(apng.frames.size(), 50u) << "a frame every second tick of the shift and the ending";
    EXPECT_EQ(apng.frames.front().delayMs, 2000) << "the title stands a while";
    EXPECT_LT(bytes.size(), 2u << 20);
}

TEST_F(ReplayE2eTest, AKilledRecordingReplaysUpToWhereItStopped) {
    const std::string replay = scratch + "/run.rep";
    {
        PtyProcess game(recording(replay));
        ASSERT_TRUE(game.waitFor(GREETING));
        game.send("qz" + std::string(20, 'd'));
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        game.signal(SIGKILL);
        ASSERT_TRUE(game.wait().has_value());
    }
    const PlainRun replayed = runWithoutTerminal({"--replay", replay, "--speed", "0", "--display=none"});
    EXPECT_TRUE(exitedWith(replayed.status, 0)) << replayed.output;
    EXPECT_NE(replayed.output.find(GREETING), std::string::npos);
    EXPECT_EQ(replayed.output.find("[工場長]"), std::string::npos) << "it ends inside the shift";
}

// A replay opens no ranking file: not the rules' one, which here could not be opened, and not one
// --ranking names, which is never made.
TEST_F(ReplayE2eTest, AReplayOpensNoRankingFileAtAll) {
    const std::string replay = scratch + "/run.rep";
    {
        PtyProcess game(recording(replay));
        ASSERT_TRUE(game.waitFor(GREETING));
        game.send("qz" + std::string(20, 'd'));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        game.signal(SIGKILL);
        ASSERT_TRUE(game.wait().has_value());
    }
    const std::string named = scratch + "/never.dat";
    for (const std::vector<std::string>& ranking : {std::vector<std::string>{}, {"--ranking", named}}) {
        std::vector<std::string> arguments = {"--replay", replay, "--speed", "0", "--display=none"};
        arguments.insert(arguments.end(), ranking.begin(), ranking.end());
        const PlainRun replayed = runWithoutTerminal(arguments, "", "quelp.dat");
        EXPECT_TRUE(exitedWith(replayed.status, 0)) << replayed.output;
        EXPECT_NE(replayed.output.find(GREETING), std::string::npos) << replayed.output;
        EXPECT_EQ(replayed.output.find("ファイル"), std::string::npos) << replayed.output;
        EXPECT_FALSE(std::filesystem::exists(named));
    }
}

TEST_F(ReplayE2eTest, CtrlCEndsAReplayAndLeavesTheTerminalAsFound) {
    const std::string replay = scratch + "/run.rep";
    recordCollapse(replay);
    RunOptions options;
    options.arguments = {"--replay", replay};
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING));
    ASSERT_TRUE(game.waitForMode([](const termios& t) { return (t.c_lflag & ISIG) != 0; }));
    game.send("\x03");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << *status;
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
}

TEST_F(ReplayE2eTest, ReplaysThatCannotBePlayedAreRefusedBeforeAnythingIsShown) {
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(scratch + "/" + name, std::ios::binary) << bytes;
        return scratch + "/" + name;
    };
    const std::string header = std::string("TSUBAREP\x01\x05", 10) + "0.1.0" + std::string("\x2a\0\0\0", 4);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {scratch + "/missing.rep", "No such file or directory"},
        {scratch, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {write("text.rep", "hello\n"), "not a tsubahaki replay"},
        {write("cut.rep", header.substr(0, 12)), "the replay is cut short"},
        {write("newer.rep", std::string("TSUBAREP\x03", 9) + header.substr(9)), "made by a newer tsubahaki (replay format 3)"},
        {write("damaged.rep", header + "\x80\x90"), "the replay is damaged at byte 20"},
    };
    for (const auto& c : cases) {
        const PlainRun run = runWithoutTerminal({"--replay", c.path, "--display=none"});
        expectRefused(run, "tsubahaki: cannot replay " + c.path + ": " + c.reason);
    }
}

TEST_F(ReplayE2eTest, ARecordingThatCannotBeWrittenEndsBeforeTheGameStarts) {
    expectRefused(runWithoutTerminal({"--record", scratch + "/no/such/dir/run.rep"}), "tsubahaki: cannot record to ");
    expectRefused(runWithoutTerminal({"--animation", scratch}),
                  "tsubahaki: cannot write " + scratch + ": it is not a regular file");
    const std::string replay = scratch + "/run.rep";
    std::ofstream(replay) << "TSUBAREP";
    expectRefused(runWithoutTerminal({"--replay", replay, "--animation", replay}),
                  "tsubahaki: cannot write " + replay + ": " + replay + " is the replay being played");
    EXPECT_EQ(fileBytes(replay), "TSUBAREP") << "the replay is left as it was";
}

// The seed a recording keeps: the four bytes, little-endian, after the header's game version.
std::optional<std::uint32_t> recordedSeed(const std::string& path) {
    const std::string bytes = fileBytes(path);
    if (bytes.size() < 10) return std::nullopt;
    const std::size_t start = 10 + static_cast<unsigned char>(bytes[9]);
    if (bytes.size() < start + 4) return std::nullopt;
    std::uint32_t seed = 0;
    for (std::size_t i = 0; i < 4; ++i) seed |= std::uint32_t{static_cast<unsigned char>(bytes[start + i])} << (8 * i);
    return seed;
}

// Runs started together are different shifts, and none is seeded by the calendar: no second of
// the time they started in is any of their seeds, so no shift can be searched ahead of its start.
TEST_F(ReplayE2eTest, RunsStartedInTheSameSecondRecordDifferentSeedsThatNoClockGives) {
    const std::time_t before = std::time(nullptr);
    const std::vector<std::string> replays{scratch + "/first.rep", scratch + "/second.rep", scratch + "/third.rep"};
    std::vector<std::unique_ptr<PtyProcess>> games;
    for (const std::string& replay : replays) games.push_back(std::make_unique<PtyProcess>(recording(replay)));
    for (const auto& game : games) ASSERT_TRUE(game->waitFor(GREETING)) << game->output();
    const std::time_t after = std::time(nullptr);
    for (const auto& game : games) {
        game->signal(SIGTERM);
        EXPECT_TRUE(game->wait());
    }
    std::vector<std::uint32_t> seeds;
    for (const std::string& replay : replays) {
        const std::optional<std::uint32_t> seed = recordedSeed(replay);
        ASSERT_TRUE(seed) << replay;
        seeds.push_back(*seed);
        for (std::time_t second = before; second <= after; ++second) {
            EXPECT_NE(*seed, static_cast<std::uint32_t>(second)) << replay << " is seeded by the clock";
        }
    }
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end()) << "two runs with one seed";
}

}  // namespace
}  // namespace tsubahaki::e2e
