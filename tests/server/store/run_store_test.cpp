#include <gtest/gtest.h>

#include <thread>

#include "server/store/engine_fixture.h"

namespace tsubahaki::testing {
namespace {

using server::store::Board;
using server::store::BoardEntry;
using server::store::FinishedRun;
using server::store::NewRun;
using server::store::RunState;
using server::store::RunStore;
using server::store::StoreError;

NewRun newRun(const std::string& id, std::int64_t startedAtMs = 1000) {
    NewRun run;
    run.id = id;
    run.tokenHash = "hash-of-" + id;
    run.seed = 4000000000u;  // above INT32_MAX: kept as the unsigned seed it is
    run.gameVersion = "0.1.0";
    run.startedAtMs = startedAtMs;
    return run;
}

NewRun dailyRun(const std::string& id, const std::string& day) {
    NewRun run = newRun(id);
    run.daily = true;
    run.day = day;
    return run;
}

NewRun upload(const std::string& id) {
    NewRun run = newRun(id);
    run.tokenHash = "";
    run.uploaded = true;
    return run;
}

FinishedRun result(const std::string& id, std::int32_t pay, std::int64_t finishedAtMs, bool live = true) {
    FinishedRun finished;
    finished.id = id;
    finished.pay = pay;
    finished.live = live;
    finished.paceNote = live ? "" : "played in slow motion";
    finished.answers = {0x00, 0x7F, 0x80, 0x81, 0xFF, 0x82, 0x00, 0x83};
    finished.answersHash = "answers-of-" + id;
    finished.finishedAtMs = finishedAtMs;
    return finished;
}

// Adds and finishes a run: its pay, when it finished, and whether it is live.
void played(RunStore& store, const NewRun& run, std::int32_t pay, std::int64_t finishedAtMs, bool live = true) {
    store.addRun(run);
    ASSERT_TRUE(store.finishRun(result(run.id, pay, finishedAtMs, live)));
}

std::vector<std::string> ids(const std::vector<BoardEntry>& entries) {
    std::vector<std::string> found;
    for (const BoardEntry& entry : entries) found.push_back(entry.id);
    return found;
}

std::vector<int> places(const std::vector<BoardEntry>& entries) {
    std::vector<int> found;
    for (const BoardEntry& entry : entries) found.push_back(entry.place);
    return found;
}

using RunStoreTest = EngineTest;

TEST_P(RunStoreTest, ARunIsAddedFinishedAndNamedOnce) {
    auto store = database().open();
    store->addRun(newRun("run-a"));
    EXPECT_EQ(store->run("run-a")->state, RunState::Open);
    EXPECT_EQ(store->tokenHash("run-a"), "hash-of-run-a");

    ASSERT_TRUE(store->finishRun(result("run-a", 5000, 90000)));
    ASSERT_TRUE(store->nameRun("run-a", "ＡＢＣ"));
    EXPECT_FALSE(store->nameRun("run-a", "ＸＹＺ"));

    const auto record = store->run("run-a");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->state, RunState::Finished);
    EXPECT_EQ(record->run.seed, 4000000000u);
    EXPECT_EQ(record->run.gameVersion, "0.1.0");
    EXPECT_EQ(record->run.startedAtMs, 1000);
    EXPECT_EQ(record->pay, 5000);
    EXPECT_TRUE(record->live);
    EXPECT_EQ(record->name, "ＡＢＣ");
    EXPECT_EQ(record->answers, result("run-a", 0, 0).answers);
    EXPECT_EQ(record->finishedAtMs, 90000);
    EXPECT_FALSE(store->run("no-such-run"));
    EXPECT_FALSE(store->tokenHash("no-such-run"));
}

TEST_P(RunStoreTest, ARunNotLiveIsKeptWithItsReasonButStandsOnNoBoard) {
    auto store = database().open();
    played(*store, dailyRun("slow", "2024-05-01"), 9000, 100, false);
    const auto record = store->run("slow");
    EXPECT_EQ(record->state, RunState::Finished);
    EXPECT_FALSE(record->live);
    EXPECT_EQ(record->paceNote, "played in slow motion");
    EXPECT_TRUE(store->board(Board::AllTime, "", 10).empty());
    EXPECT_TRUE(store->board(Board::Daily, "2024-05-01", 10).empty());
}

TEST_P(RunStoreTest, AnAbandonedRunEndsAndAFinishedOneIsNotAbandoned) {
    auto store = database().open();
    store->addRun(newRun("left"));
    played(*store, newRun("done"), 3000, 200);
    store->abandonRun("left", 5000);
    store->abandonRun("done", 6000);
    EXPECT_EQ(store->run("left")->state, RunState::Abandoned);
    EXPECT_EQ(store->run("left")->finishedAtMs, 5000);
    EXPECT_EQ(store->run("done")->state, RunState::Finished);
    EXPECT_EQ(store->run("done")->finishedAtMs, 200);
}

TEST_P(RunStoreTest, OnlyAnOpenRunFinishesAndTheSameAnswersOnlyOnce) {
    auto store = database().open();
    played(*store, newRun("finished"), 1000, 10);
    store->addRun(newRun("abandoned"));
    store->abandonRun("abandoned", 20);
    played(*store, newRun("removed"), 1000, 30);
    store->removeRun("removed");
    store->addRun(newRun("copy"));

    EXPECT_FALSE(store->finishRun(result("never-added", 1000, 40)));
    EXPECT_FALSE(store->finishRun(result("finished", 9999, 40)));
    EXPECT_FALSE(store->finishRun(result("abandoned", 1000, 40)));
    EXPECT_FALSE(store->finishRun(result("removed", 1000, 40)));
    FinishedRun duplicate = result("copy", 1000, 40);
    duplicate.answersHash = "answers-of-finished";
    EXPECT_FALSE(store->finishRun(duplicate));

    EXPECT_EQ(store->run("finished")->pay, 1000);
    EXPECT_EQ(store->run("copy")->state, RunState::Open);
    EXPECT_TRUE(store->finishRun(result("copy", 1000, 50)));
}

TEST_P(RunStoreTest, TheAllTimeBoardIsBestPayFirstAndOfEqualPaysTheLaterFinish) {
    auto store = database().open();
    played(*store, newRun("low"), 1000, 10);
    played(*store, newRun("tie-early"), 5000, 20);
    played(*store, newRun("best"), 8000, 30);
    played(*store, newRun("tie-late"), 5000, 40);
    played(*store, dailyRun("daily", "2024-05-01"), 3000, 50);
    played(*store, upload("uploaded"), 9900, 60);
    played(*store, newRun("gone"), 9000, 70);
    store->removeRun("gone");
    store->addRun(newRun("open"));
    store->addRun(newRun("left"));
    store->abandonRun("left", 80);

    const auto board = store->board(Board::AllTime, "", 100);
    EXPECT_EQ(ids(board), (std::vector<std::string>{"best", "tie-late", "tie-early", "daily", "low"}));
    EXPECT_EQ(places(board), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(board[0].pay, 8000);
    EXPECT_EQ(board[0].finishedAtMs, 30);
    EXPECT_EQ(ids(store->board(Board::AllTime, "", 2)), (std::vector<std::string>{"best", "tie-late"}));
    EXPECT_TRUE(store->board(Board::AllTime, "", 0).empty());
    EXPECT_EQ(ids(store->board(Board::Replays, "", 100)), (std::vector<std::string>{"uploaded"}));
}

TEST_P(RunStoreTest, TheDailyBoardHoldsThatDaysRunsOnly) {
    auto store = database().open();
    played(*store, dailyRun("first-day", "2024-05-01"), 2000, 10);
    played(*store, dailyRun("second-day-low", "2024-05-02"), 1000, 20);
    played(*store, dailyRun("second-day-high", "2024-05-02"), 4000, 30);
    played(*store, newRun("not-daily"), 9000, 40);

    EXPECT_EQ(ids(store->board(Board::Daily, "2024-05-02", 100)),
              (std::vector<std::string>{"second-day-high", "second-day-low"}));
    EXPECT_EQ(ids(store->board(Board::Daily, "2024-05-01", 100)), (std::vector<std::string>{"first-day"}));
    EXPECT_TRUE(store->board(Board::Daily, "2024-05-03", 100).empty());
}

struct AroundCase {
    std::string id;
    std::vector<int> places;
};

TEST_P(RunStoreTest, AroundARunAreThePlacesJustAboveAndBelowIt) {
    auto store = database().open();
    for (int i = 1; i <= 5; ++i) played(*store, newRun("p" + std::to_string(i)), 6000 - i * 1000, i);
    const std::vector<AroundCase> cases{
        {"p1", {1, 2}},
        {"p3", {2, 3, 4}},
        {"p5", {4, 5}},
        {"unknown", {}},
    };
    for (const AroundCase& c : cases) {
        const auto entries = store->around(Board::AllTime, c.id, 1);
        EXPECT_EQ(places(entries), c.places) << c.id;
        for (const BoardEntry& entry : entries) EXPECT_EQ(entry.id, "p" + std::to_string(entry.place)) << c.id;
    }
    EXPECT_EQ(places(store->around(Board::AllTime, "p3", 0)), (std::vector<int>{3}));
    EXPECT_EQ(places(store->around(Board::AllTime, "p3", 10)), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_P(RunStoreTest, AroundTakesTheRunsOwnDayAndNothingForARunOffTheBoard) {
    auto store = database().open();
    played(*store, dailyRun("other-day", "2024-05-01"), 9000, 10);
    played(*store, dailyRun("high", "2024-05-02"), 4000, 20);
    played(*store, dailyRun("mine", "2024-05-02"), 3000, 30);
    played(*store, newRun("not-daily"), 5000, 40);

    const auto entries = store->around(Board::Daily, "mine", 5);
    EXPECT_EQ(ids(entries), (std::vector<std::string>{"high", "mine"}));
    EXPECT_EQ(places(entries), (std::vector<int>{1, 2}));
    EXPECT_TRUE(store->around(Board::Daily, "not-daily", 5).empty());
    EXPECT_TRUE(store->around(Board::Replays, "mine", 5).empty());
}

TEST_P(RunStoreTest, TheDaysSeedIsTheOneTheFirstCallerDrew) {
    auto first = database().open();
    auto second = database().open();
    EXPECT_EQ(first->dailySeed("2024-05-01", 7), 7u);
    EXPECT_EQ(second->dailySeed("2024-05-01", 9), 7u);
    EXPECT_EQ(second->dailySeed("2024-05-02", 4000000000u), 4000000000u);
    EXPECT_EQ(first->dailySeed("2024-05-02", 1), 4000000000u);
}

TEST_P(RunStoreTest, ARemovedRunOrNameLeavesTheBoards) {
    auto store = database().open();
    for (const std::string id : {"a", "b", "c", "d"}) played(*store, newRun(id), 1000, id[0]);
    store->nameRun("a", "チーター");
    store->nameRun("b", "チーター");
    store->nameRun("c", "ＡＢＣ");

    EXPECT_TRUE(store->removeRun("c"));
    EXPECT_FALSE(store->removeRun("c"));
    EXPECT_FALSE(store->removeRun("unknown"));
    EXPECT_EQ(store->removeName("チーター"), 2);
    EXPECT_EQ(store->removeName("チーター"), 0);
    EXPECT_EQ(store->removeName(""), 0);  // the unnamed "d" stays
    EXPECT_EQ(store->run("c")->state, RunState::Removed);
    EXPECT_EQ(ids(store->board(Board::AllTime, "", 100)), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(store->around(Board::AllTime, "a", 2).empty());
}

TEST_P(RunStoreTest, RunsLeftOpenAreFoundByTheNextInstance) {
    {
        auto store = database().open();
        store->addRun(newRun("second", 2000));
        store->addRun(newRun("first", 1000));
        played(*store, newRun("finished"), 1000, 10);
        store->addRun(newRun("abandoned"));
        store->abandonRun("abandoned", 20);
    }
    auto restarted = database().open();
    EXPECT_EQ(restarted->openRuns(), (std::vector<std::string>{"first", "second"}));
}

TEST_P(RunStoreTest, MigrationsAreAppliedOnceAndANewerSchemaIsRefused) {
    const int latest = database().open()->migrationsApplied();
    EXPECT_EQ(latest, migrationCount());
    EXPECT_EQ(database().open()->migrationsApplied(), 0);
    database().setSchemaVersion(latest + 1);
    try {
        database().open();
        FAIL() << "a database of a later release was opened";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("newer than this program"), std::string::npos) << error.what();
    }
}

TEST_P(RunStoreTest, InstancesStartingTogetherApplyEachMigrationOnce) {
    constexpr int INSTANCES = 4;
    std::vector<int> applied(INSTANCES, -1);
    std::vector<std::string> failures(INSTANCES);
    std::vector<std::thread> threads;
    for (int i = 0; i < INSTANCES; ++i) {
        threads.emplace_back([&, i] {
            try {
                applied[i] = database().open()->migrationsApplied();
            } catch (const StoreError& error) {
                failures[i] = error.what();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    int total = 0;
    for (int i = 0; i < INSTANCES; ++i) {
        EXPECT_EQ(failures[i], "");
        total += applied[i];
    }
    EXPECT_EQ(total, migrationCount());
}

INSTANTIATE_TEST_SUITE_P(Engines, RunStoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<std::string>& engine) { return engine.param; });

}  // namespace
}  // namespace tsubahaki::testing
