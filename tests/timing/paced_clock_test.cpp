#include "timing/paced_clock.h"

#include <gtest/gtest.h>

namespace tsubahaki::timing {
namespace {

TEST(PacedClockTest, CountsFromZeroAtItsStart) {
    std::int64_t realUs = 123'456'789;
    PacedClock slow(0.001, [&realUs] { return realUs; });  // a game millisecond every real second
    EXPECT_EQ(slow.tickCount(), 0u);
    realUs += 999'999;
    EXPECT_EQ(slow.tickCount(), 0u) << "not yet a whole game millisecond";
    realUs += 1;
    EXPECT_EQ(slow.tickCount(), 1u);
}

TEST(PacedClockTest, ASleepEndsNoEarlierThanItsTickAtAnyPace) {
    for (const double speed : {0.5, 1.0, 4.0, 1000.0}) {
        PacedClock clock(speed);
        const std::uint32_t target = clock.tickCount() + 20;
        clock.sleepUntil(target);
        EXPECT_GE(clock.tickCount(), target) << speed;
    }
}

TEST(PacedClockTest, ReadingsNeverGoBack) {
    PacedClock clock(1000);
    std::uint32_t last = clock.tickCount();
    for (int i = 0; i < 10000; ++i) {
        const std::uint32_t now = clock.tickCount();
        ASSERT_GE(now, last);
        last = now;
    }
}

// Ticks are 32-bit and wrap: a tick a little behind the reading (as the game's pause computes
// one just past the wrap) is in the past, one a little ahead is in the future.
// The clock's real time is the test's: it stands still between the readings, however long the
// machine takes over them. It starts just before the 32-bit tick count wraps at a tenth of the pace.
TEST(PacedClockTest, TicksAroundTheReadingAreTakenNearItAcrossTheWrap) {
    constexpr std::int64_t START_US = 1'000'000;
    std::int64_t realUs = START_US;
    PacedClock clock(0.1, [&realUs] { return realUs; });
    realUs += (std::int64_t{0xFFFFFFFF} - 500) * 10'000;  // 500 game ms before the wrap
    const std::uint32_t now = clock.tickCount();
    ASSERT_EQ(now, 0xFFFFFFFFu - 500);
    const std::int64_t realNs = realUs * 1000;
    const std::int64_t nsPerGameMs = 10'000'000;
    EXPECT_EQ(clock.instantOf(now - 1000).ns, realNs - 1000 * nsPerGameMs) << "a second behind";
    EXPECT_EQ(clock.instantOf(now + 1000).ns, realNs + 1000 * nsPerGameMs) << "a second ahead, past the wrap";
    EXPECT_LT(clock.instantOf(now + 0x80000000u + 1).ns, realNs) << "more than half the range ahead is behind";
    EXPECT_GT(clock.instantOf(now + 0x7FFFFFFFu).ns, realNs) << "less than half the range ahead is ahead";
}

TEST(PacedClockTest, ReadingsFollowTheRealTimeByThePace) {
    for (const double speed : {0.5, 1.0, 4.0, 1000.0}) {
        std::int64_t realUs = 42;
        PacedClock clock(speed, [&realUs] { return realUs; });
        realUs += 10'000;  // 10 real ms
        EXPECT_EQ(clock.tickCount(), static_cast<std::uint32_t>(10 * speed)) << speed;
    }
}

}  // namespace
}  // namespace tsubahaki::timing
