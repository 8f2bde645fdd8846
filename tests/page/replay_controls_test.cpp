// The clock of a replay the viewer steers, on a fake page whose time passes only by sleeping: the
// pace, a pause that holds the picture, a step of one tick, a seek played unseen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "page/replay_controls.h"
#include "support/fake_page.h"

namespace tsubahaki::page {
namespace {

constexpr std::int64_t MS = 1'000'000;

struct Steered {
    testing::FakePage page;
    ReplayCommands commands;
    int shown = 0;
    // Declared after page and commands because it is built from them, and members are built in the
    // order they stand.
    ControlledReplayClock clock{page, commands, [this] { ++shown; }};

    // The game's pauses of 10 ms, as many as asked.
    void pauses(int count) {
        for (int i = 0; i < count; ++i) clock.sleepUntil(clock.tickCount() + 10);
    }
};

TEST(ControlledReplayClockTest, ItsPaceIsTheSpeedTimesTheGamesAndATickIsAPause) {
    for (const double speed : {1.0, 2.0, 0.5}) {
        Steered steered;
        steered.commands.setSpeed(speed);
        const std::int64_t start = steered.page.nowNs;
        steered.pauses(4);
        EXPECT_EQ(steered.clock.ticks(), 4u);
        EXPECT_EQ(steered.clock.tickCount(), 40u);
        // 40 ms of game time take 40 ms on the page at speed 1, 20 at 2 and 80 at 0.5, while the
        // game's own clock reads 40 each time.
        EXPECT_EQ(steered.page.nowNs - start, static_cast<std::int64_t>(40 * MS / speed)) << speed;
        EXPECT_EQ(steered.shown, 0);
    }
}

TEST(ControlledReplayClockTest, AtOncePassesNoTimeOnThePage) {
    Steered steered;
    // Speed 0 means no waiting at all, not a standstill.
    steered.commands.setSpeed(0);
    const std::int64_t start = steered.page.nowNs;
    steered.pauses(100);
    EXPECT_EQ(steered.clock.ticks(), 100u);
    EXPECT_EQ(steered.page.nowNs, start);
}

TEST(ControlledReplayClockTest, APauseHoldsThePictureUntilAStepOrTheReplayGoesOn) {
    Steered steered;
    steered.pauses(3);
    steered.commands.pause();
    int waits = 0;
    // The first sleep is held through waits 1 to 3, until the step lets tick 4 play. The second is
    // held through waits 4 and 5, then resumed, and wait 6 is the paced 10 ms.
    steered.page.onCommandWait = [&] {
        ++waits;
        if (waits == 3) steered.commands.step();
        if (waits == 5) steered.commands.resume();
    };
    const std::int64_t pausedAt = steered.page.nowNs;
    steered.clock.sleepUntil(steered.clock.tickCount() + 10);
    EXPECT_EQ(steered.clock.ticks(), 4u) << "a step plays one tick";
    EXPECT_EQ(steered.page.nowNs, pausedAt) << "at once";
    EXPECT_EQ(steered.shown, 1) << "the held picture is shown";
    // Each report pairs a tick with whether the replay is held there: held at 3, then no longer at
    // 4 once the step has played.
    const std::vector<std::pair<std::uint64_t, bool>> held{{3, true}, {4, false}};
    std::vector<std::pair<std::uint64_t, bool>> told(steered.page.replayPlaces.end() - 2,
                                                     steered.page.replayPlaces.end());
    EXPECT_EQ(told, held);
    steered.clock.sleepUntil(steered.clock.tickCount() + 10);
    EXPECT_EQ(steered.shown, 2) << "held again after the step";
    EXPECT_EQ(waits, 6) << "until resumed, then the pace's own wait";
    EXPECT_EQ(steered.clock.ticks(), 5u);
    EXPECT_EQ(steered.page.nowNs - pausedAt, 10 * MS) << "the pace set afresh from the resume";
}

TEST(ControlledReplayClockTest, ASeekPlaysToItsTickAtOnceThenHoldsThere) {
    Steered steered;
    steered.commands.seek(250);
    bool resumed = false;
    steered.page.onCommandWait = [&] {
        // The pace's own waits come through this callback too and must not be taken for the hold
        // at the end of the seek.
        if (!steered.commands.paused) return;
        EXPECT_EQ(steered.clock.ticks(), 250u) << "held at the tick sought";
        EXPECT_FALSE(steered.commands.seeking());
        resumed = true;
        steered.commands.resume();
    };
    const std::int64_t start = steered.page.nowNs;
    // The first 250 pauses pass at once, the hold comes in the 251st, and that one alone takes 10
    // ms.
    steered.pauses(251);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(steered.shown, 1);
    EXPECT_EQ(steered.page.nowNs - start, 10 * MS) << "only the tick after it was paced";
    EXPECT_EQ(steered.clock.tickCount(), 2510u) << "the game's time is the same as when played";
}

TEST(ControlledReplayClockTest, AWakeUpFarTooLateGoesOnFromThenInsteadOfRacing) {
    Steered steered;
    steered.pauses(1);
    steered.page.lateNs = 500 * MS;
    steered.pauses(1);
    steered.page.lateNs = 0;
    // Taken after the late wake-up: a pace still tied to the old schedule would let the next ticks
    // pass without waiting, while here the next pause takes its full 10 ms.
    const std::int64_t woke = steered.page.nowNs;
    steered.pauses(1);
    EXPECT_EQ(steered.page.nowNs - woke, 10 * MS);
}

}  // namespace
}  // namespace tsubahaki::page
