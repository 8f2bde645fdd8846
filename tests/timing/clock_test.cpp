#include <gtest/gtest.h>

#include <vector>

#include "support/fake_console.h"
#include "timing/clock.h"

namespace tsubahaki::timing {
namespace {

using testing::FakeClock;

constexpr std::int64_t MS = 1'000'000;  // nanoseconds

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

// Notes what the pause had done by the time it asked for the picture, and takes presentMs of
// the fake clock's time to present it.
struct RecordingListener : WaitListener {
    explicit RecordingListener(FakeClock& fakeClock, std::uint32_t presentingMs = 0)
        : fake(fakeClock), presentMs(presentingMs) {}
    void aboutToWait(Wait wait) override {
        waits.push_back(wait);
        readingsAtPresent = fake.readings();
        sleepsAtPresent = fake.sleepTargets().size();
        fake.advance(presentMs);
    }
    void whilePausing(MonotonicInstant end) override { endInstants.push_back(end.ns); }

    FakeClock& fake;
    std::uint32_t presentMs;
    std::vector<Wait> waits;
    std::vector<std::int64_t> endInstants;  // the fake clock's tick N is N ms on its line
    int readingsAtPresent = -1;
    std::size_t sleepsAtPresent = 0;
};

TEST(ClockTest, APauseReadsItsStartThenPresentsThenSleepsToAnAbsoluteEnd) {
    struct Case {
        std::uint32_t presentMs;
        std::vector<std::uint32_t> sleeps;  // the ticks slept to
        std::uint32_t endsAt;
    };
    const Case cases[] = {
        {0, {1010}, 1010},
        {4, {1010}, 1010},  // presenting is inside the tick, not added to it
        {9, {1010}, 1010},
        {10, {}, 1010},  // presenting filled the tick: no sleep at all
        {15, {}, 1015},
    };
    for (const Case& c : cases) {
        FakeClock fake(1000);
        RecordingListener listener(fake, c.presentMs);
        GameClock clock(fake, &listener);
        const int readingsBefore = fake.readings();
        clock.pauseMs(9);
        EXPECT_EQ(listener.readingsAtPresent - readingsBefore, 1) << "the start is read before presenting";
        EXPECT_EQ(listener.sleepsAtPresent, 0u) << "nothing slept before presenting";
        EXPECT_EQ(listener.waits, std::vector<Wait>{Wait::Pause});
        EXPECT_EQ(listener.endInstants, std::vector<std::int64_t>{1010 * MS}) << "the listener may use the time until the end";
        EXPECT_EQ(fake.sleepTargets(), c.sleeps) << c.presentMs;
        EXPECT_EQ(fake.now(), c.endsAt) << c.presentMs;
    }
}

TEST(ClockTest, AnEarlyWakeSleepsAgainToTheSameEnd) {
    FakeClock fake;
    GameClock clock(fake);
    // The start, a wake at 1004 (a signal), one at exactly start + 9, then the end.
    fake.script({1000, 1004, 1009, 1010, 1011});
    clock.pauseMs(9);
    EXPECT_EQ(fake.now(), 1010u);
    EXPECT_EQ(fake.sleepTargets(), (std::vector<std::uint32_t>{1010, 1010}));
}

TEST(ClockTest, APauseTellsTheListenerBeforeItWaits) {
    FakeClock fake;
    RecordingListener listener(fake);
    GameClock clock(fake, &listener);
    clock.pauseMs(9);
    clock.pauseMs(9);
    EXPECT_EQ(listener.waits.size(), 2u);
    EXPECT_EQ(listener.endInstants, (std::vector<std::int64_t>{10 * MS, 20 * MS}));
}

TEST(ClockTest, SystemClockPauseLastsMoreThanN) {
    SystemClock system;
    GameClock clock(system);
    const std::int32_t start = clock.clockMs();
    clock.pauseMs(9);
    EXPECT_GE(clock.clockMs() - start, 10);
}

}  // namespace
}  // namespace tsubahaki::timing
