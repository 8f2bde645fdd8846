#include "game/game_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "console/text_codec.h"
#include "console/texts.h"
#include "support/test_platform.h"

namespace tsubahaki::game {
namespace {

using testing::charKey;
using testing::TestPlatform;

std::string shown(const TestPlatform& test) { return console::cp932ToUtf8(test.out.str()); }

TEST(GameFlowTest, WithoutAConsoleEveryWaitEndsAtOnceAndAFullShiftIsPaidNothing) {
    TestPlatform test;
    EXPECT_EQ(runGame(test.platform), 0);
    EXPECT_EQ(shown(test),
              "なにかキーを押してね\n\n"
              "[工場長]ﾟ３ﾟ)今日は0台塗り替えたが、\n"
              "0回つばをかけられた。それを考慮して給料は0円だ\n\n");
    const auto& calls = test.surface.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "acquire");
    EXPECT_EQ(calls.back(), "release");
    EXPECT_EQ(test.surface.tools().createdCount(), 7) << "six tools and the title's spit colour";
    EXPECT_GE(test.fakeClock.now(), 15000u) << "1500 ticks of more than 9 ms";
}

TEST(GameFlowTest, TheGreetingStandsBeforeTheFirstWaitAndNothingIsDrawnYet) {
    TestPlatform test;
    std::string atFirstKey;
    std::size_t drawnAtFirstKey = 0;
    test.input.onRead = [&] {
        if (!atFirstKey.empty()) return;
        atFirstKey = test.out.str();
        drawnAtFirstKey = test.surface.calls().size();
    };
    test.input.push(charKey('x'));
    runGame(test.platform);
    EXPECT_EQ(atFirstKey, console::text(console::TextId::Greeting));
    EXPECT_EQ(drawnAtFirstKey, 7u) << "acquire and the palette's six tools only";
}

TEST(GameFlowTest, TheTitlesFirstSpitColourComesFromTheCalendarSeed) {
    TestPlatform test;
    runGame(test.platform);
    console::Random expected;
    expected.seedRandom(TestPlatform::SEED_TIME);
    const int red = expected.randomNumber() % 256;
    const int green = expected.randomNumber() % 256;
    const int blue = expected.randomNumber() % 256;
    char call[48];
    std::snprintf(call, sizeof call, "CreateSolidBrush(%06X)=9", static_cast<unsigned>(draw::rgb(red, green, blue)));
    const auto& calls = test.surface.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
}

TEST(GameFlowTest, ATwoStepKeyAtTheGreetingAlsoEndsTheTitlesWait) {
    TestPlatform test;
    test.input.push(testing::specialKey(console::vk::UP));
    EXPECT_EQ(runGame(test.platform), 0);
    EXPECT_EQ(test.input.reads(), 3) << "greeting, ending and the last wait; the title took the held 72";
}

TEST(GameFlowTest, AThirdHitEndsInTheCollapseWithTheRepaintCount) {
    TestPlatform test;
    test.input.push({charKey('g'), charKey('h')});  // greeting and title
    // One code is read per tick: walk right to 680, from where a spit reaches the manager in
    // the tick it is spat, and spit three times.
    std::string script(96, 'd');
    script += "ttt";
    for (char c : script) test.input.push(charKey(c));
    EXPECT_EQ(runGame(test.platform), 0);
    const std::string out = shown(test);
    EXPECT_NE(out.find("[工場長]ﾟ３ﾟ)妹さん、あいつは…あいつは星になったぜ…。\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[工場長]ﾟ３ﾟ)最期につばで塗り替えた台数は 0台だった…。\n"), std::string::npos) << out;
    EXPECT_LT(test.fakeClock.now(), 15000u) << "the shift ended early";
}

}  // namespace
}  // namespace tsubahaki::game
