#include "game/texts.h"

#include <gtest/gtest.h>

#include "text/text_codec.h"

namespace tsubahaki::game {
namespace {

struct ByteCount {
    TextId id;
    std::size_t bytes;
};

TEST(TextsTest, CodePage932ByteCountsAreTheGamesOwn) {
    const ByteCount counts[] = {
        {TextId::Monologue1, 45},   {TextId::Monologue2, 35},    {TextId::Monologue3, 34},
        {TextId::Monologue4, 38},   {TextId::Monologue5, 44},    {TextId::Monologue6, 54},
        {TextId::ManagerLabel, 6},  {TextId::CollapseShout, 42}, {TextId::NormalShout1, 34},
        {TextId::NormalShout2, 26}, {TextId::Greeting, 22},
    };
    for (const ByteCount& c : counts) {
        EXPECT_EQ(text(c.id).size(), c.bytes) << sourceText(c.id);
    }
}

TEST(TextsTest, EveryTextConvertsWithoutLossAndBack) {
    for (int i = 0; i < static_cast<int>(TextId::Count); ++i) {
        const auto id = static_cast<TextId>(i);
        EXPECT_EQ(text(id).find('?'), std::string_view::npos) << sourceText(id);
        EXPECT_EQ(text::cp932ToUtf8(text(id)), sourceText(id));
    }
}

TEST(TextsTest, HalfWidthMarksAndSpacesAreSingleBytes) {
    // "[工場長]ﾟ３ﾟ)" : brackets, ﾟ (0xDF) and ')' are one byte, ３ and the kanji two.
    EXPECT_EQ(text(TextId::NormalLineHead).substr(0, 13), "[\x8d\x48\x8f\xea\x92\xb7]\xdf\x82\x52\xdf)");
    EXPECT_EQ(text(TextId::CollapseLine2Head).back(), ' ');
}

}  // namespace
}  // namespace tsubahaki::game
