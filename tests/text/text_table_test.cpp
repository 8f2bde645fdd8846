#include "text/text_table.h"

#include <gtest/gtest.h>

namespace tsubahaki::text {
namespace {

enum class SampleText { Plain, Hiragana, HalfWidth, Count };

constexpr TextSource<SampleText> SAMPLE_TEXTS = {"pay", "あなた", "ﾟ３ﾟ)"};

// Each text is looked up by its own Id, in the code page's bytes and as its source wrote it.
TEST(TextTableTest, GivesEachTextInCp932AndAsWrittenByItsId) {
    const TextTable<SampleText> table(SAMPLE_TEXTS);
    EXPECT_EQ(TEXT_COUNT<SampleText>, 3u);
    EXPECT_EQ(table.cp932(SampleText::Plain), "pay");
    EXPECT_EQ(table.cp932(SampleText::Hiragana), "\x82\xA0\x82\xC8\x82\xBD");
    EXPECT_EQ(table.cp932(SampleText::HalfWidth), "\xDF\x82\x52\xDF)");
    EXPECT_EQ(table.source(SampleText::Hiragana), "あなた");
    EXPECT_EQ(table.source(SampleText::HalfWidth), "ﾟ３ﾟ)");
}

}  // namespace
}  // namespace tsubahaki::text
