// A pause's end reaches the terminal's output as a real instant worked out by the clock that
// counts the game's ticks: a replay's paced clock, the system clock or a clock that never sleeps.

#include <gtest/gtest.h>

#include <vector>

#include "timing/clock.h"
#include "timing/paced_clock.h"

namespace tsubahaki::timing {
namespace {

constexpr std::int64_t NS_PER_MS = 1'000'000;
constexpr std::int64_t NS_PER_US = 1'000;

// Real time between two ticks, whatever the clock's time is now.
TEST(PauseEndTest, TicksApartAreRealTimeApartAtTheClocksPace) {
    struct Case {
        double speed;  // 0: the system clock itself
        std::uint32_t ticks;
        std::int64_t realNs;
    };
    const Case cases[] = {{0, 100, 100 * NS_PER_MS},  {1, 100, 100 * NS_PER_MS}, {4, 400, 100 * NS_PER_MS},
                          {0.5, 10, 20 * NS_PER_MS}, {1000, 1000, NS_PER_MS}};
    for (const Case& c : cases) {
        PacedClock paced(c.speed == 0 ? 1 : c.speed);
        SystemClock system;
        Clock& clock = c.speed == 0 ? static_cast<Clock&>(system) : paced;
        const std::uint32_t from = clock.tickCount() + 1000;
        const std::int64_t apart = clock.instantOf(from + c.ticks).ns - clock.instantOf(from).ns;
        EXPECT_NEAR(static_cast<double>(apart), static_cast<double>(c.realNs), static_cast<double>(2 * NS_PER_US))
            << c.speed;
    }
}

// Writes down the pause's end and when it heard of it.
struct EndListener : WaitListener {
    void aboutToWait(Wait) override {}
    void whilePausing(MonotonicInstant end) override {
        ends.push_back(end);
        toldAt = MonotonicInstant::now();
    }
    std::vector<MonotonicInstant> ends;
    MonotonicInstant toldAt;
};

// A replay at four times the pace: a pause of 40 game milliseconds ends about 10 ms of real
// time after it began, not 40 ms and not at whatever the system's own tick 40 would be.
TEST(PauseEndTest, APausesEndIsTheRealInstantOfItsOwnClock) {
    PacedClock paced(4);
    EndListener listener;
    GameClock game(paced, &listener);
    const MonotonicInstant before = MonotonicInstant::now();
    game.pauseMs(39);  // ends at the reading 40 after its start
    ASSERT_EQ(listener.ends.size(), 1u);
    const std::int64_t quarterMs = NS_PER_MS / 4;
    EXPECT_GE(listener.ends[0].ns, before.ns + 40 * quarterMs - quarterMs) << "no earlier than a quarter of 40 ms";
    EXPECT_LE(listener.ends[0].ns, listener.toldAt.ns + 40 * quarterMs + 2 * NS_PER_US) << "no later either";
}

// A clock that never sleeps reaches every tick at once: a pause leaves no time to wait in.
TEST(PauseEndTest, AClockThatNeverSleepsEndsItsPausesNow) {
    InstantClock instant;
    EndListener listener;
    GameClock game(instant, &listener);
    game.pauseMs(500);
    ASSERT_EQ(listener.ends.size(), 1u);
    EXPECT_LE(listener.ends[0].ns, listener.toldAt.ns);
}

TEST(PauseEndTest, TheTimeLeftIsZeroOncePassed) {
    const MonotonicInstant now = MonotonicInstant::now();
    const timespec past = MonotonicInstant{now.ns - NS_PER_MS}.left();
    EXPECT_EQ(past.tv_sec, 0);
    EXPECT_EQ(past.tv_nsec, 0);
    const timespec ahead = MonotonicInstant{now.ns + 3000 * NS_PER_MS}.left();
    const std::int64_t aheadNs = std::int64_t{ahead.tv_sec} * 1000 * NS_PER_MS + ahead.tv_nsec;
    EXPECT_GT(aheadNs, 0);
    EXPECT_LE(aheadNs, 3000 * NS_PER_MS) << "what is left of three seconds";
    EXPECT_LT(ahead.tv_nsec, 1000 * NS_PER_MS);
}

// The sleep and the reading are on one clock: once the sleep is over, the clock has reached the
// instant (a signal would end it early, and none is sent here).
TEST(PauseEndTest, ASleepUntilAnInstantEndsWithTheClockPastIt) {
    const MonotonicInstant until = MonotonicInstant::in(2);
    until.sleepUntil();
    EXPECT_GE(MonotonicInstant::now().ns, until.ns);
    MonotonicInstant{until.ns - 1000 * NS_PER_MS}.sleepUntil();  // long past: it returns at once
}

}  // namespace
}  // namespace tsubahaki::timing
