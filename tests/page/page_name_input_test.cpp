/*
 * Runs ranking::updateRanking with the page's name input, store and text buffer over a fake page
 * whose typed lines are set in advance. The first test looks at the stored bytes and the key
 * queue, the second at the order of prompts and typed lines in the page's text, and the last at a
 * page that gives no line.
 */
#include "page/page_name_input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "page/page_ranking_store.h"
#include "page/page_text.h"
#include "ranking/ranking_phase.h"
#include "support/fake_page.h"
#include "text/text_codec.h"

namespace tsubahaki::page {
namespace {

// Counts only waits of kind Key; the comparison adds 1 or 0, and other waits leave the count
// alone.
struct Quiet final : timing::WaitListener {
    int keyWaits = 0;
    void aboutToWait(timing::Wait wait) override { keyWaits += wait == timing::Wait::Key; }
};

// The ranking phase as the game runs it, the name typed in the page's field.
TEST(PageNameInputTest, TheRankingsRulesApplyToTheLinesTypedInTheNameField) {
    testing::FakePage page;
    Quiet presenter;
    PageConsoleInput keys(page, presenter);
    keys.push({keys::KeyEvent{'T', 't', 0, true}});  // still queued from the shift
    PageNameInput names(page, keys, presenter);
    // The lines are taken in turn: an empty one, eight kana of two bytes each (16 bytes), and one
    // with spaces around two words, of which the first is kept.
    page.nameLines = {"", "あいうえおかきく", "  つば 吐き  "};
    std::ostringstream out;
    std::ostringstream err;
    ranking::RankingIo io{out, err, names};
    PageRankingStore store(page);
    ASSERT_EQ(ranking::updateRanking(5000, store, io), ranking::RankingOutcome::Kept);

    EXPECT_EQ(page.prompts.size(), 3u) << "an empty line keeps waiting; a name of 16 bytes is refused";
    EXPECT_EQ(presenter.keyWaits, 1) << "the picture is shown before the typing";
    bool keyLeft = false;
    // The lambda runs only if an event is queued, so keyLeft stays false when the earlier 't' is
    // gone.
    keys.peekEvents([&keyLeft](const keys::KeyEvent&) { return keyLeft = true; });
    EXPECT_FALSE(keyLeft) << "the shift's keys never become the name";
    ASSERT_TRUE(page.storedRanking);
    const std::vector<std::uint8_t>& stored = *page.storedRanking;
    ASSERT_EQ(stored.size(), 120u);
    // The string is built up to the first zero byte, so the name must stand at the start of the
    // data and be ended by a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data())), text::utf8ToCp932("つば"))
        << "the first word short enough";
    EXPECT_NE(out.str().find(text::utf8ToCp932("つば")), std::string::npos);
}

// The console as the page shows it, the game's output and the name typed in their order.
TEST(PageNameInputTest, EachLineSentStandsAfterThePromptWithItsLineEndAsATerminalEchoesIt) {
    testing::FakePage page;
    Quiet presenter;
    PageConsoleInput keys(page, presenter);
    PageNameInput names(page, keys, presenter);
    page.nameLines = {"", "あいうえおかきく", "つば"};
    PageTextBuffer buffer([&page](std::string_view text) { page.writeText(text, false); });
    std::ostream out(&buffer);
    // Flushes after each output operation. Without it the game's text could still sit in the
    // stream when a typed line is echoed, and the order in page.text would be wrong.
    out << std::unitbuf;
    // Output and errors share one stream here, so the refusal lands in the same text as the
    // prompts.
    ranking::RankingIo io{out, out, names};
    PageRankingStore store(page);
    ASSERT_EQ(ranking::updateRanking(5000, store, io), ranking::RankingOutcome::Kept);

    ASSERT_EQ(page.prompts.size(), 3u);
    const std::string& prompt = page.prompts.front();
    const std::size_t first = page.text.find(prompt);
    ASSERT_NE(first, std::string::npos) << page.text;
    // The search starts behind the first prompt so as not to find it again. Three lines were asked
    // for, but the text after the empty line goes straight on to the refused name, with no prompt
    // between.
    const std::size_t second = page.text.find(prompt, first + prompt.size());
    ASSERT_NE(second, std::string::npos) << page.text;
    // A position of 0 means that the piece begins with exactly this text; finding it further on
    // would fail.
    EXPECT_EQ(page.text.substr(first, second - first).find(prompt + "\nあいうえおかきく\n"), 0u)
        << "the empty line and the refused name echoed, the refusal on a line of its own: " << page.text;
    EXPECT_EQ(page.text.find(prompt + "つば\n", second), second) << page.text;
    EXPECT_GT(page.text.size(), second + prompt.size() + std::string("つば\n").size()) << "the table follows";
}

TEST(PageNameInputTest, APageThatGivesNoLineEndsTheTypingWithNoName) {
    testing::FakePage page;
    Quiet presenter;
    PageConsoleInput keys(page, presenter);
    PageNameInput names(page, keys, presenter);
    // The empty optional stands for a page that returns no line at all, unlike the empty string
    // above, which is a line and keeps the typing going.
    page.nameLines = {std::nullopt};
    EXPECT_FALSE(names.nextWord());
}

}  // namespace
}  // namespace tsubahaki::page
