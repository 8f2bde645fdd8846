#include "game/game_flow.h"

#include <gtest/gtest.h>

#include "console/texts.h"
#include "support/test_platform.h"

namespace tsubahaki::game {
namespace {

using console::TextId;
using testing::charKey;
using testing::TestPlatform;

TEST(GameFlowTest, GreetsWaitsForAKeyReleasesEverythingAndReturnsZero) {
    TestPlatform test;
    test.input.push({charKey('x'), charKey('y')});
    EXPECT_EQ(runGame(test.platform), 0);
    EXPECT_EQ(test.out.str(), console::text(TextId::Greeting));
    EXPECT_EQ(test.input.queued(), 0u) << "one key at the greeting, one at the end";
    const auto& calls = test.surface.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "acquire");
    EXPECT_EQ(calls.back(), "release");
    EXPECT_EQ(test.surface.tools().createdCount(), test.surface.tools().deletedCount());
}

TEST(GameFlowTest, SeedsTheGeneratorFromTheCalendarTime) {
    TestPlatform test;
    runGame(test.platform);
    console::Random expected;
    expected.seedRandom(TestPlatform::SEED_TIME);
    EXPECT_EQ(test.random.randomNumber(), expected.randomNumber());
}

TEST(GameFlowTest, WithoutAConsoleEveryWaitEndsAtOnce) {
    TestPlatform test;  // no key events: every read fails
    EXPECT_EQ(runGame(test.platform), 0);
    EXPECT_EQ(test.out.str(), console::text(TextId::Greeting));
}

TEST(GameFlowTest, ATwoStepKeyAtTheGreetingAlsoEndsTheNextWait) {
    TestPlatform test;
    test.input.push(testing::specialKey(console::vk::UP));
    EXPECT_EQ(runGame(test.platform), 0);
    EXPECT_EQ(test.input.reads(), 1) << "the second wait takes the held code, not a new key";
    EXPECT_EQ(test.keyboard.pendingKeyCode(), -1);
}

}  // namespace
}  // namespace tsubahaki::game
