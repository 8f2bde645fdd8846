#include "game/internal/endings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_platform.h"
#include "text/text_codec.h"

namespace tsubahaki::game {
namespace {

using testing::charKey;
using testing::TestPlatform;

struct PauseCounter : timing::WaitListener {
    int pauses = 0;
    void aboutToWait(timing::Wait) override { ++pauses; }
};

class EndingTest : public ::testing::Test {
protected:
    EndingTest() {
        palette.createPalette();
        test.clock.setWaitListener(&pauses);
        test.input.push(charKey('k'));
        test.input.onRead = [this] { shownAtKey = text::cp932ToUtf8(test.out.str()); };
    }
    ~EndingTest() override { palette.releasePalette(); }

    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& call : test.surface.calls()) {
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        }
        return found;
    }
    std::string shown() const { return text::cp932ToUtf8(test.out.str()); }

    TestPlatform test;
    game::Palette palette{test.surface};
    PauseCounter pauses;
    ShiftState state;
    std::string shownAtKey = "(no key wait)";
};

TEST_F(EndingTest, TheBeamFromTheStartTakes34StepsAndEndsAtLeft215) {
    state.repaintCount = 12;
    state.hitCount = 3;
    EXPECT_EQ(playCollapseEnding(test.platform, palette, state), 12);
    const auto beam = callsStartingWith("Rectangle(");
    ASSERT_EQ(beam.size(), 35u) << "34 beam boxes and the zero rectangle";
    EXPECT_EQ(beam.back(), "Rectangle(0,0,0,0)");
    EXPECT_EQ(beam.front(), "Rectangle(710,345,703,355)");
    EXPECT_EQ(beam[33], "Rectangle(215,345,703,355)");
    const auto burst = callsStartingWith("Ellipse");
    ASSERT_EQ(burst.size(), 21u);
    EXPECT_EQ(burst.front(), "Ellipse(200,350,200,350)");
    EXPECT_EQ(burst.back(), "Ellipse(100,250,300,450)");
    EXPECT_EQ(pauses.pauses, 55);
    EXPECT_EQ(test.surface.currentTool(draw::ToolKind::Brush), palette.redBrush());
}

TEST_F(EndingTest, FromNearTheManagerThereIsNoBeam) {
    state.playerX = 710;
    state.hitCount = 3;
    playCollapseEnding(test.platform, palette, state);
    EXPECT_EQ(callsStartingWith("Rectangle("), std::vector<std::string>{"Rectangle(0,0,0,0)"});
    EXPECT_EQ(callsStartingWith("Ellipse").size(), 21u);
    EXPECT_EQ(pauses.pauses, 21);
}

TEST_F(EndingTest, TheCollapseCryIsDrawnAndTheManagerSpeaksOnlyAfterTheKey) {
    state.repaintCount = 12;
    state.hitCount = 3;
    playCollapseEnding(test.platform, palette, state);
    const auto words = callsStartingWith("TextOutA");
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(text::cp932ToUtf8(words[0]), "TextOutA(250,350):うわああ！！兄ちゃんもうだめだーーー！！！");
    EXPECT_EQ(shownAtKey, "");
    EXPECT_EQ(shown(),
              "[工場長]ﾟ３ﾟ)妹さん、あいつは…あいつは星になったぜ…。\n"
              "[工場長]ﾟ３ﾟ)最期につばで塗り替えた台数は 12台だった…。\n"
              "[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…\n");
}

TEST_F(EndingTest, TheNormalEndingDrawsTwoLinesThenPaysAfterTheKey) {
    state.repaintCount = 2;
    state.hitCount = 2;
    EXPECT_EQ(playNormalEnding(test.platform, state), 666);
    const auto words = callsStartingWith("TextOutA");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(text::cp932ToUtf8(words[0]), "TextOutA(250,350):あー終わった！！ゲーセン行こ！！！");
    EXPECT_EQ(text::cp932ToUtf8(words[1]), "TextOutA(250,370):今日は帰らねぇぞーー！！！");
    EXPECT_EQ(test.surface.calls().back(), "Rectangle(0,0,0,0)");
    EXPECT_EQ(shownAtKey, "");
    EXPECT_EQ(shown(),
              "[工場長]ﾟ３ﾟ)今日は2台塗り替えたが、\n"
              "2回つばをかけられた。それを考慮して給料は666円だ\n\n");
}

TEST(PayTest, RepaintsTimesAThousandOverHitsPlusOneRemainderDropped) {
    struct Case {
        std::int32_t repaints, hits, pay;
    };
    for (const Case c : {Case{2, 2, 666}, Case{1, 0, 1000}, Case{1, 1, 500}, Case{0, 0, 0}, Case{0, 2, 0},
                         Case{1500, 0, 1500000}, Case{7, 2, 2333}}) {
        ShiftState state;
        state.repaintCount = c.repaints;
        state.hitCount = c.hits;
        EXPECT_EQ(payFor(state), c.pay) << c.repaints << "/" << c.hits;
    }
}

}  // namespace
}  // namespace tsubahaki::game
