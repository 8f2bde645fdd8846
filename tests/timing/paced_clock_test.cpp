#include "timing/paced_clock.h"

#include <gtest/gtest.h>

namespace tsubahaki::timing {
namespace {

TEST(PacedClockTest, CountsFromZeroAtItsStart) {
    PacedClock slow(0.001);  // a game millisecond every real second
    EXPECT_EQ(slow.tickCount(), 0u);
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
TEST(PacedClockTest, TicksAroundTheReadingAreTakenNearItAcrossTheWrap) {
    PacedClock clock(1);
    const std::uint32_t now = clock.tickCount();
    const MonotonicInstant real = MonotonicInstant::now();
    EXPECT_LT(clock.instantOf(now - 1000).ns, real.ns) << "a second behind";
    EXPECT_GT(clock.instantOf(now + 1000).ns, real.ns) << "a second ahead";
    EXPECT_LT(clock.instantOf(now + 0x80000000u + 1).ns, real.ns) << "more than half the range ahead is behind";
}

}  // namespace
}  // namespace tsubahaki::timing
