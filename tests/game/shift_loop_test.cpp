#include "game/shift_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_platform.h"
#include "support/tick_keys.h"

namespace tsubahaki::game {
namespace {

using testing::TestPlatform;
using testing::TickKeys;

// A shift on fakes, after the title's first spit colour, with keys scripted by tick.
class ShiftTest : public ::testing::Test {
protected:
    ShiftTest() {
        test.random.seedRandom(12345);
        palette.createPalette();
        palette.newSpitBrush(test.random);
        test.clock.setWaitListener(&keys);
    }
    ~ShiftTest() override { palette.releasePalette(); }

    // Puts the worker (and so the manager) where no car can be in reach.
    void standClearOfTheCars() { state.playerY = state.managerY = 700; }

    // Plays ticks one by one, noting spitX after each.
    std::vector<std::int32_t> playTicks(int count) {
        keys.start();
        std::vector<std::int32_t> spitAfter;
        for (int i = 0; i < count; ++i) {
            playTick(test.platform, palette, state);
            spitAfter.push_back(state.spitX);
        }
        return spitAfter;
    }

    TestPlatform test;
    game::Palette palette{test.surface};
    ShiftState state;
    TickKeys keys{test.input, state};
};

TEST_F(ShiftTest, WithoutKeysAFullShiftRunsFifteenHundredTicksAndCountsNothing) {
    keys.start();
    runShift(test.platform, palette, state);
    EXPECT_EQ(state.tick, SHIFT_TICKS);
    EXPECT_EQ(state.repaintCount, 0);
    EXPECT_EQ(state.hitCount, 0);
    for (const std::int32_t y : state.carY) {
        EXPECT_GE(y, CAR_TOP_Y);
        EXPECT_LT(y, CAR_WRAP_Y);
    }
    EXPECT_GE(test.fakeClock.now(), 1500u * 10u) << "every tick pauses more than 9 ms";
}

TEST_F(ShiftTest, ASpitFromTheStartCrossesTheBandAndHitsTheManagerAtExactly725) {
    standClearOfTheCars();
    keys.at(0, 't');
    const auto spit = playTicks(120);
    EXPECT_EQ(spit[0], 249) << "drawn at 249 in the tick of the press";
    EXPECT_EQ(spit[70], 529);
    EXPECT_EQ(spit[71], 533) << "enters the band in its 72nd tick";
    EXPECT_EQ(spit[118], 721);
    EXPECT_EQ(spit[119], SPIT_IDLE_X) << "reaches 725 in its 120th tick";
    EXPECT_EQ(state.hitCount, 1);
}

TEST_F(ShiftTest, SpitsFromSomePlacesLandOn247AndVanish) {
    struct Case {
        std::int32_t playerX;
        int steps;
    };
    for (const Case c : {Case{190, 3}, Case{170, 8}, Case{150, 13}, Case{30, 43}}) {
        SCOPED_TRACE(c.playerX);
        state = ShiftState{};
        standClearOfTheCars();
        state.playerX = c.playerX;
        keys.at(state.tick, 't');
        const auto spit = playTicks(200);
        EXPECT_NE(spit[static_cast<std::size_t>(c.steps - 2)], SPIT_IDLE_X);
        EXPECT_EQ(spit[static_cast<std::size_t>(c.steps - 1)], SPIT_IDLE_X);
        EXPECT_EQ(spit.back(), SPIT_IDLE_X);
        EXPECT_EQ(state.hitCount, 0);
        EXPECT_EQ(state.repaintCount, 0);
    }
}

TEST_F(ShiftTest, FromBeyondTheBandTheSpitHitsInTheTickOfThePress) {
    standClearOfTheCars();
    state.playerX = 680;
    const draw::Tool colourBefore = palette.spitBrush();
    keys.at(0, 't');
    playTicks(1);
    EXPECT_EQ(state.hitCount, 1);
    EXPECT_EQ(state.spitX, SPIT_IDLE_X);
    EXPECT_NE(palette.spitBrush(), colourBefore) << "a hit gives the next spit a new colour";
}

TEST_F(ShiftTest, ASecondTRelaunchesTheSpitInItsOldColour) {
    standClearOfTheCars();
    const draw::Tool colour = palette.spitBrush();
    keys.at(0, 't');
    keys.at(10, 'd');
    keys.at(11, 't');
    const auto spit = playTicks(12);
    EXPECT_EQ(spit[10], 289);
    EXPECT_EQ(spit[11], 205 + 49) << "back to playerX + 45, drawn 4 further on";
    EXPECT_EQ(palette.spitBrush(), colour);
    EXPECT_EQ(state.repaintCount + state.hitCount, 0);
}

TEST_F(ShiftTest, OnlyTheFiveLowerCaseKeysAct) {
    const ShiftState before = state;
    int tick = 0;
    for (const char c : {'A', 'D', 'W', 'S', 'T', 'x', '1'}) keys.at(tick++, c);
    keys.at(tick++, testing::specialKey(keys::vk::UP));
    playTicks(tick + 1);
    ShiftState expected = before;
    expected.tick = state.tick;
    expected.carY = state.carY;
    expected.carSpeed = state.carSpeed;
    EXPECT_EQ(state, expected);
    EXPECT_EQ(test.keyboard.pendingKeyCode(), -1) << "Up's second code was read in a later tick";
}

TEST_F(ShiftTest, MovesAreFiveAndUpOrDownMovesTheManagerToo) {
    int tick = 0;
    for (const char c : {'w', 'w', 'a', 'd', 'd', 's', 'w'}) keys.at(tick++, c);
    playTicks(tick);
    EXPECT_EQ(state.playerX, 205);
    EXPECT_EQ(state.playerY, 340);
    EXPECT_EQ(state.managerY, 340);
    EXPECT_EQ(state.managerX, 750);
}

TEST_F(ShiftTest, ATwoStepKeyTakesTwoTicks) {
    standClearOfTheCars();
    keys.at(0, testing::specialKey(keys::vk::RIGHT, keys::LEFT_CTRL_PRESSED));
    const auto spit = playTicks(2);
    EXPECT_EQ(spit[0], SPIT_IDLE_X) << "the first code, 0, does nothing";
    EXPECT_EQ(spit[1], 249) << "the second, 116, spits";
}

TEST_F(ShiftTest, MovingWhileTheSpitFliesSteersItOntoACar) {
    for (const bool steer : {false, true}) {
        SCOPED_TRACE(steer ? "steered" : "straight");
        state = ShiftState{};
        state.tick = 1;  // no speed draw before tick 50: the cars stand still
        state.carSpeed = 0;
        state.playerY = state.managerY = 400;  // between the reaches of cars 2 and 3
        state.playerX = 480;                   // the spit crosses the band before tick 50
        keys.at(1, 't');
        if (steer) {
            for (int tick = 2; tick <= 7; ++tick) keys.at(tick, 's');  // to 430: car 3 (455) in reach
        }
        playTicks(60);
        EXPECT_EQ(state.repaintCount, steer ? 1 : 0);
        EXPECT_EQ(state.hitCount, steer ? 0 : 1);
    }
}

TEST_F(ShiftTest, ACarPastTheBottomRestartsWhiteEvenJustAfterARepaint) {
    state.tick = 1;  // no speed draw
    state.carSpeed = 2;
    state.carY = {563, 235, 345, 455};
    state.playerY = state.managerY = 563;
    state.spitX = 533 - SPIT_STEP;
    playTicks(1);
    EXPECT_EQ(state.repaintCount, 0) << "the car moved to 565 and restarted before the spit arrived";
    EXPECT_EQ(state.carY[0], CAR_TOP_Y);

    state.carSpeed = 0;
    state.carY[0] = 540;
    state.playerY = state.managerY = 540;
    state.spitX = 533 - SPIT_STEP;
    const draw::Tool spitColour = palette.spitBrush();
    playTicks(1);
    EXPECT_EQ(state.repaintCount, 1);
    EXPECT_EQ(palette.carBrush(0), spitColour);
    state.carSpeed = 25;
    playTicks(1);
    EXPECT_EQ(state.carY[0], CAR_TOP_Y);
    EXPECT_EQ(palette.carBrush(0), palette.whiteBrush());
}

TEST_F(ShiftTest, ARepaintGivesTheCarTheSpitColourAndTheSpitANewOne) {
    state.carY = {125, 235, 345, 350};  // cars 2 and 3 both in reach of y 350
    state.carSpeed = 0;
    state.tick = 1;
    state.spitX = 533 - SPIT_STEP;
    const draw::Tool first = palette.spitBrush();
    playTicks(1);
    EXPECT_EQ(state.repaintCount, 2) << "the test goes on with the next car";
    EXPECT_EQ(palette.carBrush(2), first);
    EXPECT_NE(palette.carBrush(3), first) << "car 3 took the colour made after car 2's repaint";
    EXPECT_NE(palette.carBrush(3), palette.spitBrush());
    EXPECT_EQ(state.spitX, SPIT_IDLE_X);
}

TEST_F(ShiftTest, TheThirdHitEndsTheShiftAfterItsTick) {
    standClearOfTheCars();
    state.playerX = 680;
    state.hitCount = 2;
    state.tick = 1499 - 5;
    keys.at(1499, 't');
    keys.start();
    runShift(test.platform, palette, state);
    EXPECT_EQ(state.hitCount, HIT_LIMIT) << "a third hit in the last tick";
    EXPECT_EQ(state.tick, SHIFT_TICKS);

    state.hitCount = 2;
    state.tick = 95;
    keys.at(100, 't');
    keys.start();
    runShift(test.platform, palette, state);
    EXPECT_EQ(state.hitCount, HIT_LIMIT);
    EXPECT_EQ(state.tick, 101) << "the tick of the third hit is played to its end, then no more";
}

TEST_F(ShiftTest, TheSameSeedAndKeysRepeatAShiftExactly) {
    const auto play = [](std::uint32_t seed) {
        TestPlatform t;
        game::Palette p(t.surface);
        ShiftState s;
        TickKeys k(t.input, s);
        t.clock.setWaitListener(&k);
        for (int tick = 0; tick < 1500; tick += 37) k.at(tick, "tdtsatw"[tick % 7]);
        t.random.seedRandom(seed);
        p.createPalette();
        p.newSpitBrush(t.random);
        k.start();
        runShift(t.platform, p, s);
        p.releasePalette();
        return std::make_pair(s, t.surface.calls());
    };
    const auto first = play(42);
    const auto second = play(42);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_NE(play(43).second, first.second);
}

}  // namespace
}  // namespace tsubahaki::game
