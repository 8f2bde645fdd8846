#include "game/random.h"

#include <gtest/gtest.h>

namespace tsubahaki::game {
namespace {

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

}  // namespace
}  // namespace tsubahaki::game
