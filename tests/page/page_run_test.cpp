/*
 * Plays whole runs on a fake page that keeps its own time, and checks their timing, their texts
 * and the replay made from their recording. Key waits are answered at once by the callback that
 * play() sets, which also notes the page's time, so the gap between two waits is the length of
 * what was played between them. One test drives the game's clock directly, without a run, to look
 * at a single late wake-up.
 */
#include "page/page_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/page_clock.h"
#include "support/fake_page.h"
#include "support/scratch_directory.h"

namespace tsubahaki::page {
namespace {

constexpr std::int64_t NS_PER_MS = 1'000'000;
const std::string GREETING = "なにかキーを押してね\n\n";

// A whole run on the page, the player pressing "a" at every key wait; when each wait began.
struct PlayedRun {
    RunEnd end;
    testing::FakePage page;
    std::vector<std::int64_t> keyWaitsAtMs;
    std::vector<std::uint8_t> recording;
};

void play(PlayedRun& played, RunChoice choice) {
    PageRun run(played.page, std::move(choice));
    played.page.onKeyWait = [&played, &run] {
        played.keyWaitsAtMs.push_back(played.page.nowNs / NS_PER_MS);
        run.keyPressed({'A', "a"});
    };
    played.end = run.play();
    played.recording = run.recording();
}

TEST(PageRunTest, AShiftWithoutKeysIs1500TicksOf10MsOnThePagesClock) {
    testing::ScratchDirectory directory;
    PlayedRun played;
    play(played, RunChoice{std::nullopt, 1, 1, "0.1.0"});
    EXPECT_EQ(played.end.status, 0);
    ASSERT_EQ(played.page.text.rfind(GREETING, 0), 0u) << "the greeting comes first";
    EXPECT_NE(played.page.text.find("それを考慮して給料は0円だ"), std::string::npos);
    // Greeting, title, ending, the last key: the shift lies between the title's and the ending's.
    ASSERT_EQ(played.keyWaitsAtMs.size(), 4u);
    EXPECT_EQ(played.keyWaitsAtMs[2] - played.keyWaitsAtMs[1], 15000);
    EXPECT_NE(played.page.text.find("quelp.dat"), std::string::npos) << "the ranking phase ran";
    EXPECT_GE(played.page.rankingLoads, 1);
    EXPECT_FALSE(played.page.storedRanking) << "a pay of 0 ranks nowhere: the browser keeps no table yet";
    EXPECT_TRUE(played.page.errors.empty()) << played.page.errors;
}

TEST(PageRunTest, APageThatWakesTheGameLateKeepsThePaceWithinATick) {
    for (const std::int64_t lateMs : {3, 9}) {
        testing::ScratchDirectory directory;
        PlayedRun played;
        played.page.lateNs = lateMs * NS_PER_MS;
        play(played, RunChoice{std::nullopt, 1, 1, "0.1.0"});
        ASSERT_EQ(played.keyWaitsAtMs.size(), 4u);
        // Lateness must not add up: 3 ms on each of 1500 ticks would make the shift 4500 ms
        // longer, but only one wake-up's 3 ms remain.
        EXPECT_EQ(played.keyWaitsAtMs[2] - played.keyWaitsAtMs[1], 15000 + lateMs) << lateMs << " ms late";
    }
}

TEST(PageRunTest, AfterAStallTheGameGoesOnFromThenWithoutRacingThroughTheTicksItMissed) {
    testing::FakePage page;
    TurnClock clock(page);
    timing::GameClock game(clock);
    // A first pause sets the pace, so the next is measured on a running clock. Asked for 9 ms, a
    // pause lasts a whole 10 ms tick: 10 ms plus the 1000 late gives 1010, and one more pause
    // gives 1020.
    game.pauseMs(9);
    const std::int64_t before = page.nowNs;
    page.lateNs = 1000 * NS_PER_MS;  // one sleep ends a second late
    game.pauseMs(9);
    page.lateNs = 0;
    EXPECT_EQ(page.nowNs - before, 1010 * NS_PER_MS);
    const std::int32_t after = game.clockMs();
    game.pauseMs(9);
    EXPECT_EQ(game.clockMs() - after, 10) << "the next pause lasts its 10 ms from the late wake-up";
    EXPECT_EQ(page.nowNs - before, 1020 * NS_PER_MS);
}

TEST(PageRunTest, TheRunsOwnReplayPlaysToTheSamePictureAndTexts) {
    testing::ScratchDirectory directory;
    PlayedRun live;
    play(live, RunChoice{std::nullopt, 1, 1734567890, "0.1.0"});
    std::string error;
    std::optional<replay::Replay> replay = replay::parseReplay(live.recording, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header.seed, 1734567890u);
    for (const double speed : {0.0, 1.0}) {
        PlayedRun replayed;
        // The seed beside the replay is 0, so the same picture has to come from the seed in the
        // replay's header.
        play(replayed, RunChoice{replay, speed, 0, "0.1.0"});
        EXPECT_EQ(replayed.end.status, 0) << replayed.end.message;
        EXPECT_EQ(replayed.page.lastPicture, live.page.lastPicture) << "speed " << speed;
        // The replay stops before the ranking phase, so its text is compared with only as much of
        // the live text as it has; the live run's mention of quelp.dat comes after that point.
        EXPECT_EQ(replayed.page.text, live.page.text.substr(0, replayed.page.text.size())) << "speed " << speed;
        EXPECT_EQ(replayed.page.text.find("quelp.dat"), std::string::npos) << "a replay leaves the ranking alone";
        EXPECT_NE(live.page.text.find("quelp.dat", replayed.page.text.size()), std::string::npos);
        EXPECT_TRUE(replayed.recording.empty());
    }
}

TEST(PageRunTest, AReplayCutShortEndsWhereItStopsAndOneOfAnotherGameSaysSo) {
    PlayedRun cut;
    // One ReadKey answer gets past the greeting; the answers then run out at the title, which
    // counts as an end without an error.
    play(cut, RunChoice{replay::Replay{{"0.1.0", 1}, {0x81, 'a'}}, 0, 0, "0.1.0"});
    EXPECT_EQ(cut.end.status, 0);
    EXPECT_NE(cut.end.message.find("ends here"), std::string::npos) << cut.end.message;
    EXPECT_GT(cut.page.pictures, 0) << "the title stands";

    PlayedRun foreign;
    // 0x80 answers whether a key is pressed, where the greeting asks for a key to be read, so the
    // run ends with status 2.
    play(foreign, RunChoice{replay::Replay{{"0.1.0", 1}, {0x80}}, 0, 0, "0.1.0"});
    EXPECT_EQ(foreign.end.status, 2);
    EXPECT_NE(foreign.end.message.find("does not fit"), std::string::npos) << foreign.end.message;
}

}  // namespace
}  // namespace tsubahaki::page
