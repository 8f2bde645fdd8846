#include <gtest/gtest.h>

#include "console/clock.h"
#include "console/random.h"
#include "support/fake_console.h"

namespace tsubahaki::console {
namespace {

using testing::FakeClock;

TEST(RandomTest, FollowsTheGeneratorExactly) {
    Random random;
    random.seedRandom(1);
    EXPECT_EQ(random.randomNumber(), 130);
    random.seedRandom(0);
    EXPECT_EQ(random.randomNumber(), 346);
    EXPECT_EQ(random.randomNumber(), 130);
}

TEST(RandomTest, SameSeedSameSequenceAndResultsStayInRange) {
    Random a;
    Random b;
    a.seedRandom(0xDEADBEEF);
    b.seedRandom(0xDEADBEEF);
    for (int i = 0; i < 10000; ++i) {
        const int value = a.randomNumber();
        ASSERT_EQ(value, b.randomNumber());
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

TEST(ClockTest, ClockMsCountsFromStartAcrossTheWrap) {
    FakeClock fake(0xFFFFFFF0u);
    GameClock clock(fake);
    EXPECT_EQ(clock.clockMs(), 0);
    fake.advance(0x20);
    EXPECT_EQ(clock.clockMs(), 0x20);
}

TEST(ClockTest, PauseEndsAtTheFirstReadingMoreThanNAfterItsStart) {
    FakeClock fake;
    GameClock clock(fake);
    fake.script({1000, 1000, 1005, 1009, 1010, 1011});
    clock.pauseMs(9);
    EXPECT_EQ(fake.now(), 1010u) << "a difference of exactly 9 does not end the pause";
}

TEST(ClockTest, PauseSleepsInsteadOfSpinningAndSurvivesTheWrap) {
    FakeClock fake(0xFFFFFFFAu);
    GameClock clock(fake);
    const int readingsBefore = fake.readings();
    clock.pauseMs(9);
    EXPECT_EQ(fake.now(), 0xFFFFFFFAu + 10u);
    EXPECT_LE(fake.readings() - readingsBefore, 3) << "one sleep covers the pause";
    EXPECT_EQ(fake.sleptMs(), 10);
}

struct CountingListener : WaitListener {
    int waits = 0;
    void aboutToWait(Wait) override { ++waits; }
};

TEST(ClockTest, APauseTellsTheListenerBeforeItWaits) {
    FakeClock fake;
    CountingListener listener;
    GameClock clock(fake, &listener);
    clock.pauseMs(9);
    clock.pauseMs(9);
    EXPECT_EQ(listener.waits, 2);
}

TEST(ClockTest, SystemClockPauseLastsMoreThanN) {
    SystemClock system;
    GameClock clock(system);
    const std::int32_t start = clock.clockMs();
    clock.pauseMs(9);
    EXPECT_GE(clock.clockMs() - start, 10);
}

}  // namespace
}  // namespace tsubahaki::console
