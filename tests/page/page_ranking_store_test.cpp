/*
 * Runs the ranking phase against a store kept by a fake browser page and checks which bytes end up
 * there, how the page is asked and when its lock is held. A test sets up the page, plays the phase
 * with a scripted name and a pay, then looks at the stored table. The script can change that table
 * while the name is being typed, which stands for another tab saving in between.
 */
#include "page/page_ranking_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ranking/ranking_file.h"
#include "ranking/ranking_phase.h"
#include "support/fake_page.h"

namespace tsubahaki::page {
namespace {

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Places that are not given stay zero. The entries must come in ranking order and fit the table,
// as nothing here sorts or checks them.
std::vector<std::uint8_t> storedTable(const Entries& entries) {
    ranking::RankingTable table{};
    for (std::size_t place = 0; place < entries.size(); ++place) {
        ranking::storeName(table[place], entries[place].first);
        table[place].pay = entries[place].second;
    }
    const ranking::TableBytes bytes = ranking::encodeTable(table);
    return {bytes.begin(), bytes.end()};
}

// Bytes missing from a short table count as zero and extra ones are dropped. A pay of 0 marks an
// empty place, so an entry with that pay would not show up here.
Entries entriesOf(const std::vector<std::uint8_t>& stored) {
    ranking::TableBytes bytes{};
    std::copy_n(stored.begin(), std::min(stored.size(), bytes.size()), bytes.begin());
    Entries entries;
    for (const ranking::RankingRecord& record : ranking::decodeTable(bytes)) {
        if (record.pay != 0) entries.emplace_back(std::string(ranking::nameOf(record)), record.pay);
    }
    return entries;
}

// The player types the name; meanwhile whatever the script does happens (another tab saves).
struct ScriptedName final : ranking::NameInput {
    std::function<void()> meanwhile;
    std::optional<std::string> nextWord() override {
        if (meanwhile) meanwhile();
        return "ME";
    }
};

struct Phase {
    testing::FakePage page;
    ScriptedName names;
    std::ostringstream out;
    std::ostringstream err;

    ranking::RankingOutcome run(std::int32_t rankValue) {
        ranking::RankingIo io{out, err, names};
        PageRankingStore store(page);
        return ranking::updateRanking(rankValue, store, io);
    }
};

TEST(PageRankingStoreTest, AResultAnotherTabSavesWhileTheNameIsTypedIsKeptBesideThisOne) {
    Phase phase;
    phase.page.storedRanking = storedTable({{"OLD", 3000}});
    phase.names.meanwhile = [&phase] {
        EXPECT_FALSE(phase.page.rankingLocked) << "no lock is held while the name is typed";
        phase.page.storedRanking = storedTable({{"OTHER", 4000}, {"OLD", 3000}});
    };
    ASSERT_EQ(phase.run(5000), ranking::RankingOutcome::Kept);
    ASSERT_TRUE(phase.page.storedRanking);
    EXPECT_EQ(phase.page.storedRanking->size(), 120u) << "the whole table in one save";
    EXPECT_EQ(entriesOf(*phase.page.storedRanking), (Entries{{"ME", 5000}, {"OTHER", 4000}, {"OLD", 3000}}));
    EXPECT_EQ(phase.page.savedUnderLock, std::vector<bool>{true}) << "saved once, under the tabs' lock";
    // Two waits, since the lock is let go for the typing and taken again to save; the table must
    // be read afresh under the second, or OTHER would be lost.
    EXPECT_EQ(phase.page.lockWaitsMs, (std::vector<std::int32_t>{5000, 5000})) << "the phase's lock wait";
    EXPECT_FALSE(phase.page.rankingLocked) << "let go at the end";
}

TEST(PageRankingStoreTest, NothingIsStoredBeforeAResultRanksAndTheFirstThatDoesIsStoredWhole) {
    struct Case {
        std::int32_t rankValue;
        bool stored;
    };
    // 99 and 100 stand on either side of the lowest pay that ranks in an empty table.
    for (const Case& test : {Case{0, false}, Case{99, false}, Case{100, true}, Case{5000, true}}) {
        Phase phase;
        ASSERT_EQ(phase.run(test.rankValue), ranking::RankingOutcome::Kept);
        ASSERT_EQ(phase.page.storedRanking.has_value(), test.stored) << test.rankValue;
        if (test.stored) {
            EXPECT_EQ(*phase.page.storedRanking, storedTable({{"ME", test.rankValue}})) << test.rankValue;
        }
    }
}

TEST(PageRankingStoreTest, AShortStoredTableIsReadAsFarAsItGoesAndMadeWholeBySaving) {
    Phase phase;
    std::vector<std::uint8_t> shortTable = storedTable({{"OLD", 3000}});
    shortTable.resize(30);  // place 1 whole, a piece of place 2
    phase.page.storedRanking = shortTable;
    // 50 does not rank, yet the save still brings the stored table back to its full size with OLD
    // unchanged.
    ASSERT_EQ(phase.run(50), ranking::RankingOutcome::Kept);
    EXPECT_EQ(*phase.page.storedRanking, storedTable({{"OLD", 3000}}));
}

TEST(PageRankingStoreTest, StorageThatCannotBeReadIsToldAndNothingMoreIsAskedOfIt) {
    Phase phase;
    phase.page.rankingFails = true;
    EXPECT_EQ(phase.run(5000), ranking::RankingOutcome::CannotKeep);
    EXPECT_EQ(phase.page.rankingLoads, 1) << "the first failure stops the store";
    EXPECT_FALSE(phase.page.storedRanking);
    EXPECT_FALSE(phase.page.rankingLocked);
    EXPECT_FALSE(phase.err.str().empty());
}

TEST(PageRankingStoreTest, ALockAnotherTabDoesNotLetGoIsGivenUpAndTheResultStillKept) {
    Phase phase;
    phase.page.rankingLockedElsewhere = true;
    ASSERT_EQ(phase.run(5000), ranking::RankingOutcome::Kept);
    EXPECT_EQ(entriesOf(*phase.page.storedRanking), (Entries{{"ME", 5000}}));
    // A single false means one save, made without the lock.
    EXPECT_EQ(phase.page.savedUnderLock, std::vector<bool>{false});
}

}  // namespace
}  // namespace tsubahaki::page
