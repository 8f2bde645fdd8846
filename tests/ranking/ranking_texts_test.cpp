#include "ranking/ranking_texts.h"

#include <gtest/gtest.h>

#include "text/text_codec.h"

namespace tsubahaki::ranking {
namespace {

struct ByteCount {
    RankingText id;
    std::size_t bytes;
};

TEST(RankingTextsTest, CodePage932ByteCountsAreTheGamesOwn) {
    const ByteCount counts[] = {
        {RankingText::TableRule, 31},       {RankingText::TableSeparator, 31},
        {RankingText::TableHeader, 29},     {RankingText::RankingFileName, 9},
        {RankingText::RankingNotKept, 29},
    };
    for (const ByteCount& c : counts) {
        EXPECT_EQ(rankingText(c.id).size(), c.bytes) << sourceText(c.id);
    }
}

TEST(RankingTextsTest, EveryTextConvertsWithoutLossAndBack) {
    for (int i = 0; i < static_cast<int>(RankingText::Count); ++i) {
        const auto id = static_cast<RankingText>(i);
        EXPECT_EQ(rankingText(id).find('?'), std::string_view::npos) << sourceText(id);
        EXPECT_EQ(text::cp932ToUtf8(rankingText(id)), sourceText(id));
    }
}

TEST(RankingTextsTest, TheHeaderPadsTheNameColumnWithIdeographicSpaces) {
    EXPECT_EQ(rankingText(RankingText::TableHeader).substr(9, 14),
              "\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40")
        << "seven ideographic spaces";
}

}  // namespace
}  // namespace tsubahaki::ranking
