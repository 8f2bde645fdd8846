#include "game/game_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/shift_state.h"
#include "game/texts.h"
#include "support/file_size_cap.h"
#include "support/test_platform.h"
#include "text/text_codec.h"

namespace tsubahaki::game {
namespace {

using testing::charKey;
using testing::FileSizeCap;
using testing::TestPlatform;

std::string shown(const TestPlatform& test) { return text::cp932ToUtf8(test.out.str()); }

TEST(GameFlowTest, WithoutAConsoleEveryWaitEndsAtOnceAndAFullShiftIsPaidNothing) {
    TestPlatform test;
    EXPECT_EQ(runGame(test.platform, test.ranking()), 0);
    EXPECT_EQ(shown(test),
              "なにかキーを押してね\n\n"
              "[工場長]ﾟ３ﾟ)今日は0台塗り替えたが、\n"
              "0回つばをかけられた。それを考慮して給料は0円だ\n\n"
              "ファイル quelp.dat を読み書き用に開きます．\n\n"
              "[工場長]ﾟ３ﾟ)しかしランク外だ！！もっと働けよこのつば吐き野郎！！\n"
              "==============================\n"
              "順位|名前　　　　　　　|給料\n"
              "------------------------------\n"
              "   1|                  |     0\n"
              "   2|                  |     0\n"
              "   3|                  |     0\n"
              "   4|                  |     0\n"
              "   5|                  |     0\n"
              "==============================\n");
    EXPECT_EQ(std::filesystem::file_size("quelp.dat"), 120u);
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
    runGame(test.platform, test.ranking());
    EXPECT_EQ(atFirstKey, game::text(game::TextId::Greeting));
    EXPECT_EQ(drawnAtFirstKey, 7u) << "acquire and the palette's six tools only";
}

TEST(GameFlowTest, TheTitlesFirstSpitColourComesFromTheCalendarSeed) {
    TestPlatform test;
    runGame(test.platform, test.ranking());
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
    EXPECT_EQ(runGame(test.platform, test.ranking()), 0);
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
    EXPECT_EQ(runGame(test.platform, test.ranking()), 0);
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
    EXPECT_EQ(runGame(test.platform, test.ranking()), 0);
    EXPECT_NE(shown(test).find("[工場長]ﾟ３ﾟ)妹さん、あいつは…あいつは星になったぜ…。\n"), std::string::npos);
    EXPECT_GE(test.fakeClock.now(), 15000u) << "the shift ran all its ticks";
}

TEST(GameFlowTest, ARankedShiftAsksForTheNameAndStoresThePay) {
    TestPlatform test;
    test.in.str("spitter\n");
    struct CountingNames : ranking::StreamNameInput {
        using StreamNameInput::StreamNameInput;
        void beginTyping() override { ++entries; }
        int entries = 0;
    } names{test.in};
    Platform platform{test.surface, test.keyboard, test.clock,  test.random,
                      test.out,     test.err,      names,       test.platform.seed};
    // Right to x 485, where a spit starts inside the cars' band, then spit in every tick.
    test.input.push({charKey('g'), charKey('h')});
    for (int i = 0; i < 57; ++i) test.input.push(charKey('d'));
    for (int i = 57; i < SHIFT_TICKS; ++i) test.input.push(charKey('t'));
    EXPECT_EQ(runGame(platform, test.ranking()), 0);
    const std::string out = shown(test);
    EXPECT_NE(out.find("あなたは「1位」にランクインしました。\n"), std::string::npos) << out;
    EXPECT_NE(out.find("■名前(半角15字以内)："), std::string::npos);
    EXPECT_EQ(names.entries, 1);
    std::ifstream file("quelp.dat", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("spitter\0", 8));
    EXPECT_NE(bytes.substr(20, 4), std::string(4, '\0')) << "the pay of place 1";
    EXPECT_EQ(test.surface.calls().back(), "release");
}

TEST(GameFlowTest, ARunWithoutARankingEndsAfterTheEndingAndTouchesNoFile) {
    TestPlatform test;
    test.rankingFile.reset();
    std::filesystem::remove("quelp.dat");
    int reads = 0;
    test.input.onRead = [&] { ++reads; };
    EXPECT_EQ(runGame(test.platform, std::nullopt), 0);
    EXPECT_EQ(shown(test).find("ファイル"), std::string::npos) << shown(test);
    EXPECT_EQ(test.err.str(), "");
    EXPECT_EQ(reads, 3) << "greeting, title and ending: no last key wait";
    EXPECT_EQ(test.surface.calls().back(), "release");
    EXPECT_FALSE(std::filesystem::exists("quelp.dat"));
}

TEST(GameFlowTest, ARankingFileThatCannotKeepTheTableEndsTheRunWithStatusOneAfterTheTable) {
    TestPlatform test;
    test.surface.expectLeaks();  // the process hands the tools back
    test.in.str("spitter\n");
    // Right to x 485, spit in every tick: a ranked result. Then a key for the ending, and one
    // that only the last key wait would take.
    test.input.push({charKey('g'), charKey('h')});
    for (int i = 0; i < 57; ++i) test.input.push(charKey('d'));
    for (int i = 57; i < SHIFT_TICKS; ++i) test.input.push(charKey('t'));
    test.input.push({charKey('e'), charKey('l')});
    int status = 0;
    {
        FileSizeCap cap(60);  // the disk fills halfway through the table
        ASSERT_TRUE(cap.capped());
        status = runGame(test.platform, test.ranking());
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(shown(test).find("   1|           spitter|"), std::string::npos) << shown(test);
    EXPECT_EQ(text::cp932ToUtf8(test.err.str()), "ランキングを保存できないぞ．\n");
    EXPECT_EQ(test.input.queued(), 1u) << "no last key wait";
    EXPECT_NE(test.surface.calls().back(), "release");
}

}  // namespace
}  // namespace tsubahaki::game
