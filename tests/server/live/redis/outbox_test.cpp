#include <gtest/gtest.h>

#include "server/live/redis/outbox.h"
#include "server/live/redis/remote_runs.h"

namespace tsubahaki::testing {
namespace {

using namespace server::live;
using namespace server::live::redis;
using replay::Answer;
using replay::Question;

std::vector<Answer> pressed(int count, int from = 0) {
    std::vector<Answer> answers;
    for (int i = 0; i < count; ++i) answers.push_back({Question::KeyPressed, (from + i) % 2});
    return answers;
}

BusEvent answersOf(const std::string& id, std::vector<Answer> answers) {
    BusEvent event{BusEvent::Kind::Answers, {}, std::move(answers), {}};
    event.run.id = id;
    return event;
}

BusEvent endOf(const std::string& id, RunEnd end) {
    BusEvent event{BusEvent::Kind::Ended, {}, {}, end};
    event.run.id = id;
    return event;
}

TEST(Outbox, OwesWhatRedisHasNotTakenAndAllOfItAgainAfterAReconnect) {
    Outbox outbox;
    outbox.take({BusEvent::Kind::Started, {"r1", 5}, {}, {}});
    outbox.take(answersOf("r1", pressed(3)));
    auto owed = outbox.pending();
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_TRUE(owed[0].start);
    EXPECT_EQ(owed[0].offset, 0u);
    EXPECT_EQ(owed[0].answers, pressed(3));
    outbox.take(answersOf("r1", pressed(2, 3)));  // came while the first write was away
    outbox.written(owed[0]);
    owed = outbox.pending();
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_FALSE(owed[0].start);
    EXPECT_EQ(owed[0].offset, 3u);
    EXPECT_EQ(owed[0].answers, pressed(2, 3));
    outbox.written(owed[0]);
    EXPECT_FALSE(outbox.owing());

    outbox.owedAgain();
    owed = outbox.pending();
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_TRUE(owed[0].start);
    EXPECT_EQ(owed[0].answers, pressed(5));
}

TEST(Outbox, ARunIsSettledOnceRedisHasItsEndAndAnEndAloneIsOwedToo) {
    Outbox outbox;
    outbox.take({BusEvent::Kind::Started, {"r1", 5}, {}, {}});
    outbox.take(answersOf("r1", pressed(4)));
    outbox.take(endOf("r1", {Outcome::Finished, 300}));
    outbox.take(answersOf("r1", pressed(1)));  // nothing follows an end
    outbox.take(endOf("gone", {Outcome::Abandoned, 0}));
    const auto owed = outbox.pending();
    ASSERT_EQ(owed.size(), 2u);
    EXPECT_EQ(owed[0].id, "gone");
    EXPECT_FALSE(owed[0].start);
    EXPECT_TRUE(owed[0].end);
    EXPECT_EQ(owed[1].answers.size(), 4u);
    EXPECT_EQ(owed[1].end->pay, 300);
    for (const auto& work : owed) outbox.written(work);
    EXPECT_FALSE(outbox.owing());
    outbox.owedAgain();
    EXPECT_FALSE(outbox.owing()) << "a settled run is not written again";
}

WireEvent wire(std::string origin, BusEvent event, std::uint32_t offset) {
    return {std::move(origin), std::move(event), offset};
}

TEST(RemoteRuns, RepeatsAreDroppedAndAGapAsksForTheRunsKeys) {
    RemoteRuns runs("me");
    EXPECT_TRUE(runs.take(wire("me", {BusEvent::Kind::Started, {"mine"}, {}, {}}, 0), 0).deliver.empty());
    EXPECT_TRUE(runs.take(wire("other", answersOf("r1", pressed(2)), 0), 0).readKeys) << "a run never heard of";

    ASSERT_EQ(runs.take(wire("other", {BusEvent::Kind::Started, {"r1", 9}, {}, {}}, 0), 0).deliver.size(), 1u);
    auto taken = runs.take(wire("other", answersOf("r1", pressed(3)), 0), 0);
    ASSERT_EQ(taken.deliver.size(), 1u);
    EXPECT_EQ(taken.deliver[0].answers, pressed(3));
    taken = runs.take(wire("other", answersOf("r1", pressed(4)), 0), 0);  // written again from the start
    ASSERT_EQ(taken.deliver.size(), 1u);
    EXPECT_EQ(taken.deliver[0].answers, pressed(1, 3));
    EXPECT_TRUE(runs.take(wire("other", answersOf("r1", pressed(2)), 0), 0).deliver.empty());
    taken = runs.take(wire("other", answersOf("r1", pressed(2, 6)), 6), 0);
    EXPECT_TRUE(taken.readKeys) << "answers 4 and 5 were missed";
    EXPECT_TRUE(taken.deliver.empty());

    const auto caught = runs.caughtUp("r1", {std::nullopt, pressed(8), RunEnd{Outcome::Finished, 40}}, 0);
    ASSERT_EQ(caught.size(), 2u);
    EXPECT_EQ(caught[0].answers, pressed(4, 4));
    EXPECT_EQ(caught[1].kind, BusEvent::Kind::Ended);
    EXPECT_TRUE(runs.take(wire("other", endOf("r1", {Outcome::Finished, 40}), 8), 0).deliver.empty())
        << "an ended run's echo";
}

TEST(RemoteRuns, ARunReadFromItsKeysStartsWholeAndASilentOneEndsAbandoned) {
    RemoteRuns runs("me");
    EXPECT_TRUE(runs.caughtUp("lost", {std::nullopt, pressed(3), std::nullopt}, 0).empty()) << "no start, no run";
    const auto caught = runs.caughtUp("r2", {RunInfo{"ignored", 77}, pressed(3), std::nullopt}, 1000);
    ASSERT_EQ(caught.size(), 2u);
    EXPECT_EQ(caught[0].kind, BusEvent::Kind::Started);
    EXPECT_EQ(caught[0].run.id, "r2");
    EXPECT_EQ(caught[0].run.seed, 77u);
    EXPECT_EQ(caught[1].answers, pressed(3));
    EXPECT_TRUE(runs.silent(5000, 5000).empty());
    runs.heardAll(9000);
    EXPECT_TRUE(runs.silent(13000, 5000).empty()) << "heard of at the reconnect";
    const auto silent = runs.silent(14001, 5000);
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_EQ(silent[0].kind, BusEvent::Kind::Ended);
    EXPECT_EQ(silent[0].end.outcome, Outcome::Abandoned);
    EXPECT_TRUE(runs.known().empty());
}

}  // namespace
}  // namespace tsubahaki::testing
