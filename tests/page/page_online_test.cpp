// A run with the game's server, on a fake page: played online (the server's board keeps the
// result, the browser's table is left alone), and watched from the answers the server sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/catch_up_clock.h"
#include "page/fed_answers.h"
#include "page/page_run.h"
#include "page/world_board.h"
#include "support/fake_page.h"

namespace tsubahaki::page {
namespace {

// The server's side as the keeper meets it: a place chosen by the test, names heard.
struct FakeBoard final : WorldBoard {
    std::optional<WorldPlacing> placing;
    std::vector<std::string> names;
    std::optional<WorldPlacing> finish() override { return placing; }
    // Both the placing and its place are dereferenced unchecked, so a test may let a name be sent
    // only when it has set a ranked placing. The place counts from 0 and serves as the insertion
    // index: place 1 in a top of two puts the name between them and returns three entries.
    std::optional<std::vector<WorldEntry>> name(std::string_view utf8) override {
        names.emplace_back(utf8);
        std::vector<WorldEntry> top = placing->top;
        top.insert(top.begin() + static_cast<std::ptrdiff_t>(*placing->place), WorldEntry{std::string(utf8), 4321});
        return top;
    }
};

struct Played {
    RunEnd end;
    testing::FakePage page;
    std::vector<std::uint8_t> recording;
    std::vector<std::uint8_t> streamed;  // the batches taken at each key wait, one after another
};

// The callback refers to the run inside this function, so the page may reach key waits only while
// play() is running. Unsent answers are taken before the key is pressed, so a batch holds what was
// answered up to that wait.
void play(Played& played, RunChoice choice) {
    PageRun run(played.page, std::move(choice));
    played.page.onKeyWait = [&] {
        const auto batch = run.takeUnsentAnswers();
        played.streamed.insert(played.streamed.end(), batch.begin(), batch.end());
        run.keyPressed({'A', "a"});
    };
    played.end = run.play();
    // Answers given after the last key wait are in no batch yet; without this step the stream
    // would end short of the recording.
    const auto rest = run.takeUnsentAnswers();
    played.streamed.insert(played.streamed.end(), rest.begin(), rest.end());
    played.recording = run.recording();
}

// The choice keeps a pointer to the board, so the board must outlive the run. No replay is given,
// the speed is 1 and the seed is 77, which a test below looks for in the recording and another
// gives to the watcher.
RunChoice online(FakeBoard& board) {
    RunChoice choice{std::nullopt, 1, 77, "0.1.0"};
    choice.world = &board;
    return choice;
}

TEST(PageOnlineTest, TheServersPlaceIsSaidTheNameSentAndItsTopPrintedWhileTheBrowsersTableIsLeftAlone) {
    FakeBoard board;
    board.placing = WorldPlacing{1, "", {{"ＡＢＣ", 9000}, {"def", 200}}};
    Played played;
    played.page.nameLines = {std::string("ＷＯＲＬＤ")};
    play(played, online(board));
    EXPECT_EQ(played.end.status, 0);
    EXPECT_NE(played.page.text.find("あなたは「2位」にランクインしました。"), std::string::npos) << played.page.text;
    ASSERT_EQ(board.names, std::vector<std::string>{"ＷＯＲＬＤ"});
    EXPECT_NE(played.page.text.find("ＡＢＣ"), std::string::npos) << "the server's top is printed";
    // The search starts at the table's heading so that an earlier mention of the name cannot
    // satisfy it. A missing heading gives npos, from which the second search finds nothing either,
    // so the check still fails.
    const auto named = played.page.text.find("ＷＯＲＬＤ", played.page.text.find("順位"));
    EXPECT_NE(named, std::string::npos) << "the table holds the name in its place";
    EXPECT_EQ(played.page.text.find("quelp.dat を読み書き用"), std::string::npos);
    EXPECT_EQ(played.page.rankingLoads, 0) << "an online run never reads the browser's table";
    EXPECT_FALSE(played.page.storedRanking);
}

TEST(PageOnlineTest, AServerThatCannotBeReachedKeepsNothingAndSaysSo) {
    FakeBoard board;  // no placing: the server is gone
    Played played;
    play(played, online(board));
    EXPECT_NE(played.page.errors.find("ランキングを保存できないぞ"), std::string::npos) << played.page.errors;
    EXPECT_EQ(played.page.rankingLoads, 0);
    EXPECT_FALSE(played.page.storedRanking);
}

TEST(PageOnlineTest, AnUnrankedRunIsToldSoAndShownTheTop) {
    FakeBoard board;
    board.placing = WorldPlacing{std::nullopt, "", {{"top", 5000}}};
    Played played;
    play(played, online(board));
    EXPECT_NE(played.page.text.find("ランク外"), std::string::npos);
    EXPECT_NE(played.page.text.find("top"), std::string::npos);
    EXPECT_TRUE(board.names.empty());
}

// The batches sent during the run are its recording's answers, whole.
TEST(PageOnlineTest, TheStreamedBatchesAreTheRecordedAnswers) {
    FakeBoard board;
    board.placing = WorldPlacing{std::nullopt, "", {}};
    Played played;
    play(played, online(board));
    std::string error;
    const auto replay = replay::parseReplay(played.recording, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header.seed, 77u) << "the server's seed";
    replay::RecordedAnswers fromRecording(replay->answers);
    replay::RecordedAnswers fromStream(played.streamed);
    std::size_t count = 0;
    // A stream that ends early gives an empty answer that differs from the recorded one, and the
    // check after the loop catches a stream that runs on, so the two must agree in length as well
    // as in content.
    for (auto a = fromRecording.next(); a; a = fromRecording.next(), ++count) EXPECT_EQ(fromStream.next(), a) << count;
    EXPECT_FALSE(fromStream.next());
    EXPECT_GT(count, 1500u);
}

// A watcher fed part of the run at first catches up on it without showing anything, then plays
// the rest as it comes, to the player's picture and pay.
TEST(PageOnlineTest, AWatchedRunCatchesUpUnseenThenPlaysToThePlayersPicture) {
    FakeBoard board;
    board.placing = WorldPlacing{std::nullopt, "", {}};
    Played player;
    play(player, online(board));
    const std::vector<std::uint8_t>& records = player.streamed;
    const std::size_t half = records.size() / 2;

    testing::FakePage watcher;
    int picturesWhenCaughtUp = -1;
    bool fedRest = false;
    // The callback needs the very feed it is handed to, which does not exist until its constructor
    // returns; the pointer is set right after, before the run can call back.
    FedAnswers* fedPointer = nullptr;
    FedAnswers fed([&] {
        // -1 marks that no call has come yet, so only the first call notes the count. That call
        // then feeds the second half, and the next one ends the feed.
        if (picturesWhenCaughtUp < 0) picturesWhenCaughtUp = watcher.pictures;
        if (fedRest) return fedPointer->endFeed("");
        fedRest = true;
        EXPECT_TRUE(fedPointer->feed(std::span(records).subspan(half)));
    });
    fedPointer = &fed;
    // Cut between records: a record's first byte never follows a readKey code's byte half.
    std::size_t cut = 0;
    while (cut < half) cut += replay::decodeRecord(records, cut).size;
    ASSERT_TRUE(fed.feed(std::span(records).first(cut)));
    ASSERT_TRUE(fed.feed(std::span(records).subspan(cut, half - cut)));
    RunChoice choice{std::nullopt, 1, 77, "0.1.0"};
    choice.watched = &fed;
    PageRun run(watcher, choice);
    const RunEnd end = run.play();
    EXPECT_EQ(end.status, 0) << end.message;
    EXPECT_EQ(picturesWhenCaughtUp, 0) << "nothing is shown while catching up";
    EXPECT_EQ(watcher.lastPicture, player.page.lastPicture);
    const auto pay = player.page.text.find("給料は");
    ASSERT_NE(pay, std::string::npos);
    // Runs from 給料は up to, but not including, 円, so the amount itself is compared.
    const std::string payLine = player.page.text.substr(pay, player.page.text.find("円", pay) - pay);
    EXPECT_NE(watcher.text.find(payLine), std::string::npos) << payLine;
    EXPECT_EQ(watcher.rankingLoads, 0);
}

// The first batch holds two whole records: 0x80 for a key pressed, and 0x81 with its byte for the
// key read. A 0x81 without its byte is refused, yet the answers already taken in still come out
// before the feed reports its end as failed.
TEST(PageOnlineTest, ABatchThatIsNoWholeRecordsEndsTheWatchedRunAsDamaged) {
    FedAnswers fed([] {});
    EXPECT_TRUE(fed.feed(std::vector<std::uint8_t>{0x80, 0x81, 'a'}));
    EXPECT_FALSE(fed.feed(std::vector<std::uint8_t>{0x81}));
    EXPECT_FALSE(fed.feed(std::vector<std::uint8_t>{0x83}));
    EXPECT_EQ(fed.next(), (replay::Answer{replay::Question::KeyPressed, 1}));
    EXPECT_EQ(fed.next(), (replay::Answer{replay::Question::ReadKey, 'a'}));
    EXPECT_FALSE(fed.next());
    EXPECT_FALSE(fed.waitForMore());
    EXPECT_TRUE(fed.end().failed);
}

// A clock of the test's own, to see what the catching-up clock asks of it.
struct FakeClock final : timing::Clock {
    std::uint32_t now = 5000;
    std::uint32_t sleptTo = 0;
    std::uint32_t tickCount() override { return now; }
    void sleepUntil(std::uint32_t tick) override { sleptTo = now = tick; }
    // Widened before multiplying: 5017 ms is 5,017,000,000 ns, more than 32 bits hold.
    timing::MonotonicInstant instantOf(std::uint32_t tick) override { return {static_cast<std::int64_t>(tick) * 1000000}; }
};

TEST(CatchUpClockTest, InstantWhileCatchingUpThenThePagesClockInStep) {
    bool catchingUp = true;
    auto owned = std::make_unique<FakeClock>();
    FakeClock& paced = *owned;
    CatchUpClock clock(std::move(owned), [&] { return catchingUp; });
    EXPECT_EQ(clock.tickCount(), 0u);
    clock.sleepUntil(1200);
    EXPECT_EQ(clock.tickCount(), 1200u) << "time passes by sleeping alone";
    EXPECT_EQ(paced.sleptTo, 0u) << "and nothing really sleeps";
    catchingUp = false;
    // 1200 here is pinned to the page clock's 5000, an offset of 3800 that holds while in step:
    // 5007 reads 1207, and a sleep to 1217 is passed on as 5017.
    EXPECT_EQ(clock.tickCount(), 1200u) << "the ticks go on from where catching up left them";
    paced.now += 7;
    EXPECT_EQ(clock.tickCount(), 1207u);
    clock.sleepUntil(1217);
    EXPECT_EQ(paced.sleptTo, 5017u) << "a sleep is the page's, as long";
    EXPECT_EQ(clock.instantOf(1217).ns, 5017LL * 1000000);
    catchingUp = true;
    EXPECT_EQ(clock.tickCount(), 1217u) << "fallen behind, it goes on from the page's reading";
    // The page's clock goes to 5517 during the catching up, and those 500 ticks are not added.
    // Once in step again 1300 is pinned to 5517, so 5520 reads 1303.
    paced.now += 500;
    clock.sleepUntil(1300);
    EXPECT_EQ(clock.tickCount(), 1300u) << "and catches up by sleeping alone";
    EXPECT_EQ(paced.sleptTo, 5017u) << "without really sleeping";
    catchingUp = false;
    EXPECT_EQ(clock.tickCount(), 1300u) << "caught up again, it goes on from there";
    paced.now += 3;
    EXPECT_EQ(clock.tickCount(), 1303u) << "in step with the page";
}

// Answers that pile up faster than the watcher plays them (a tab in the background), or that are
// left when the feed ends, are caught up on at once; the first wait for more ends it.
TEST(PageOnlineTest, AWatcherThatFallsBehindOrWhoseFeedEndsCatchesUp) {
    FedAnswers fed([] {});
    const std::vector<std::uint8_t> aFew{0x07};  // eight ticks without a key
    EXPECT_TRUE(fed.catchingUp()) << "a watcher begins by catching up";
    EXPECT_TRUE(fed.feed(aFew));
    while (fed.next()) {
    }
    EXPECT_TRUE(fed.waitForMore());
    EXPECT_FALSE(fed.catchingUp());
    // Each feed adds eight answers, so the count is checked before each one up to the limit, and
    // the last pass feeds the eight that go over it.
    for (std::size_t waiting = 0; waiting <= FedAnswers::BEHIND_LIMIT; waiting += 8) {
        EXPECT_FALSE(fed.catchingUp()) << waiting << " answers waiting are no lag";
        EXPECT_TRUE(fed.feed(aFew));
    }
    EXPECT_TRUE(fed.catchingUp()) << "more than the limit waiting: behind";
    while (fed.next()) {
    }
    EXPECT_TRUE(fed.waitForMore());
    EXPECT_FALSE(fed.catchingUp());
    EXPECT_TRUE(fed.feed(aFew));
    fed.endFeed("");
    EXPECT_TRUE(fed.catchingUp()) << "the rest of an ended feed is played at once";
    while (fed.next()) {
    }
    EXPECT_FALSE(fed.waitForMore());
}

TEST(WorldBoardTest, ThePagesLinesAreReadAndAnythingElseRefused) {
    // The first line is the place counted from 1, so 3 becomes 2; the second is the reason, here
    // empty; then come name, tab and pay. A name may hold a space, a pay may be negative, and a
    // line without a tab is left out.
    const auto placing = parseWorldPlacing("3\n\nＡＢＣ\t900\nx y\t-5\nbroken\n");
    ASSERT_TRUE(placing);
    EXPECT_EQ(placing->place, 2u);
    EXPECT_EQ(placing->top, (std::vector<WorldEntry>{{"ＡＢＣ", 900}, {"x y", -5}}));
    const auto unranked = parseWorldPlacing("0\nnot at the game's pace\n");
    ASSERT_TRUE(unranked);
    EXPECT_FALSE(unranked->place);
    EXPECT_EQ(unranked->reason, "not at the game's pace");
    // The first line must be a whole number not below 0: no text, a letter, a negative number and
    // a digit followed by a letter are each refused.
    for (const char* wrong : {"", "x\n", "-1\n", "2x\n"}) EXPECT_FALSE(parseWorldPlacing(wrong)) << wrong;
}

}  // namespace
}  // namespace tsubahaki::page
