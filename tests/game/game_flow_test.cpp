#include "game/game_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/shift_state.h"
#include "game/texts.h"
#include "support/test_platform.h"
#include "text/text_codec.h"

namespace tsubahaki::game {
namespace {

using testing::charKey;
using testing::TestPlatform;

std::string shown(const TestPlatform& test) { return text::cp932ToUtf8(test.out.str()); }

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
    EXPECT_EQ(atFirstKey, game::text(game::TextId::Greeting));
    EXPECT_EQ(drawnAtFirstKey, 7u) << "acquire and the palette's six tools only";
}

TEST(GameFlowTest, TheTitlesFirstSpitColourComesFromTheCalendarSeed) {
    TestPlatform test;
    runGame(test.platform);
    game::Random expected;
    expected.seedRandom(TestPlatform::SEED_TIME);
    const int red = expected.randomNumber() % 256;
    const int green = expected.randomNumber() % 256;
    const int blue = expected.randomNumber() % 256;
    char call[48];
    std::snprintf(call, sizeof call, "CreateSolidBrush(%06X)=9", static_cast<unsigned>(draw::rgb(red, green, blue).colorref()));
    const auto& calls = test.surface.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
}

TEST(GameFlowTest, ATwoStepKeyAtTheGreetingAlsoEndsTheTitlesWait) {
    TestPlatform test;
    test.input.push(testing::specialKey(keys::vk::UP));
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

TEST(GameFlowTest, AThirdHitInTheLastTickStillEndsInTheCollapse) {
    TestPlatform test;
    test.input.push({charKey('g'), charKey('h')});  // greeting and title
    // One code a tick: to x 680, two hits at once, keys that do nothing, the third hit in tick 1499.
    std::string script = std::string(96, 'd') + "tt";
    script += std::string(SHIFT_TICKS - 1 - script.size(), 'x') + "t";
    for (char c : script) test.input.push(charKey(c));
    EXPECT_EQ(runGame(test.platform), 0);
    EXPECT_NE(shown(test).find("[工場長]ﾟ３ﾟ)妹さん、あいつは…あいつは星になったぜ…。\n"), std::string::npos);
    EXPECT_GE(test.fakeClock.now(), 15000u) << "the shift ran all its ticks";
}

TEST(GameFlowTest, ARunWithoutARankingEndsAfterTheEndingAndTouchesNoFile) {
    TestPlatform test;
    test.results.fate = ResultFate::LeftAlone;
    std::filesystem::remove("quelp.dat");
    int reads = 0;
    test.input.onRead = [&] { ++reads; };
    EXPECT_EQ(runGame(test.platform), 0);
    EXPECT_EQ(shown(test).find("ファイル"), std::string::npos) << shown(test);
    EXPECT_EQ(test.err.str(), "");
    EXPECT_EQ(reads, 3) << "greeting, title and ending: no last key wait";
    EXPECT_EQ(test.surface.calls().back(), "release");
    EXPECT_FALSE(std::filesystem::exists("quelp.dat"));
}

// After the ending the game hands its result over, and what became of it decides the rest: a
// kept result is followed by the last key wait, one left alone ends the run with the ending, and
// one that cannot be kept ends it at once with status 1, nothing handed back.
TEST(GameFlowTest, WhatBecomesOfTheResultDecidesTheLastKeyWaitAndTheStatus) {
    struct Case {
        ResultFate fate;
        int status;
        int reads;  // greeting, title and ending, then the last key wait
        bool released;
    };
    for (const Case& c : {Case{ResultFate::Kept, 0, 4, true}, Case{ResultFate::LeftAlone, 0, 3, true},
                          Case{ResultFate::CannotKeep, 1, 3, false}}) {
        TestPlatform test;
        test.results.fate = c.fate;
        if (!c.released) test.surface.expectLeaks();
        int reads = 0;
        test.input.onRead = [&] { ++reads; };
        EXPECT_EQ(runGame(test.platform), c.status) << static_cast<int>(c.fate);
        EXPECT_EQ(reads, c.reads) << static_cast<int>(c.fate);
        EXPECT_EQ(test.results.pays, std::vector<std::int32_t>{0}) << "a full shift without a key is paid nothing";
        EXPECT_EQ(test.surface.calls().back() == "release", c.released) << static_cast<int>(c.fate);
    }
}

// The result handed over is the pay the ending told, once, after the ending's text.
TEST(GameFlowTest, TheResultHandedOverIsThePayTheEndingTold) {
    TestPlatform test;
    struct TellingKeeper final : ResultKeeper {
        ResultFate keepResult(std::int32_t pay) override {
            pays.push_back(pay);
            said = out.str();
            return ResultFate::Kept;
        }
        explicit TellingKeeper(const std::ostringstream& o) : out(o) {}
        const std::ostringstream& out;
        std::vector<std::int32_t> pays;
        std::string said;
    } keeper{test.out};
    Platform platform{test.surface, test.keyboard, test.clock,  test.random,
                      test.out,     test.err,      keeper,      test.platform.seed};
    // Right to x 485, where a spit starts inside the cars' band, then spit in every tick.
    test.input.push({charKey('g'), charKey('h')});
    for (int i = 0; i < 57; ++i) test.input.push(charKey('d'));
    for (int i = 57; i < SHIFT_TICKS; ++i) test.input.push(charKey('t'));
    EXPECT_EQ(runGame(platform), 0);
    ASSERT_EQ(keeper.pays.size(), 1u);
    EXPECT_GT(keeper.pays[0], 0) << "the cars were repainted";
    const std::string said = text::cp932ToUtf8(keeper.said);
    EXPECT_NE(said.find("給料は" + std::to_string(keeper.pays[0]) + "円だ\n"), std::string::npos) << said;
    EXPECT_EQ(said, shown(test)) << "nothing follows the hand-over but the last key wait";
}

}  // namespace
}  // namespace tsubahaki::game
