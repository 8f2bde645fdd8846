// The game as the terminal plays it to the end: its result handed to the terminal's keeper, which
// runs the ranking phase on the ranking file.
#include "terminal/program/ranking_keeper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "game/game_flow.h"
#include "game/shift_state.h"
#include "ranking/file_store.h"
#include "ranking/ranking_file.h"
#include "support/file_size_cap.h"
#include "support/test_platform.h"
#include "text/text_codec.h"

namespace tsubahaki::terminal::program {
namespace {

using game::SHIFT_TICKS;
using testing::charKey;
using testing::FileSizeCap;

// The game's platform of fakes keeping its result as the terminal does: the ranking phase on
// quelp.dat in the scratch directory, opened before the run as the program opens it and shown by
// its rules' name, with the name typed read from a string.
struct RankedPlatform : testing::TestPlatform {
    int run() { return run(names); }
    int run(ranking::NameInput& typed) {
        if (!rankingFile) {
            ADD_FAILURE() << "quelp.dat cannot be opened";
            return -1;
        }
        ranking::FileRankingStore store(*rankingFile);
        RankingKeeper keeper(store, "quelp.dat", out, err, typed);
        game::Platform ranked{surface, keyboard, clock, random, out, err, keeper, platform.seed};
        return game::runGame(ranked);
    }

    std::optional<ranking::RankingFile> rankingFile = ranking::openRankingFile("quelp.dat");
    std::istringstream in;
    ranking::StreamNameInput names{in};
};

std::string shown(const RankedPlatform& test) { return text::cp932ToUtf8(test.out.str()); }

TEST(RankedRunTest, WithoutAConsoleEveryWaitEndsAtOnceAndAFullShiftIsPaidNothing) {
    RankedPlatform test;
    EXPECT_EQ(test.run(), 0);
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

TEST(RankedRunTest, ARankedShiftAsksForTheNameAndStoresThePay) {
    RankedPlatform test;
    test.in.str("spitter\n");
    struct CountingNames : ranking::StreamNameInput {
        using StreamNameInput::StreamNameInput;
        void beginTyping() override { ++entries; }
        int entries = 0;
    } names{test.in};
    // Right to x 485, where a spit starts inside the cars' band, then spit in every tick.
    test.input.push({charKey('g'), charKey('h')});
    for (int i = 0; i < 57; ++i) test.input.push(charKey('d'));
    for (int i = 57; i < SHIFT_TICKS; ++i) test.input.push(charKey('t'));
    EXPECT_EQ(test.run(names), 0);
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

TEST(RankedRunTest, ARankingFileThatCannotKeepTheTableEndsTheRunWithStatusOneAfterTheTable) {
    RankedPlatform test;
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
        status = test.run();
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(shown(test).find("   1|           spitter|"), std::string::npos) << shown(test);
    EXPECT_EQ(text::cp932ToUtf8(test.err.str()), "ランキングを保存できないぞ．\n");
    EXPECT_EQ(test.input.queued(), 1u) << "no last key wait";
    EXPECT_NE(test.surface.calls().back(), "release");
}

}  // namespace
}  // namespace tsubahaki::terminal::program
