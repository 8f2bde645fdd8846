// The game on a surface that paints nothing, as a run whose pictures nobody looks at draws: the
// game never reads a pixel, so it plays exactly as on the raster, to the ranking file the
// terminal's keeper writes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "draw/raster_surface.h"
#include "draw/unseen_surface.h"
#include "game/game_flow.h"
#include "keys/keyboard.h"
#include "ranking/file_store.h"
#include "ranking/ranking_file.h"
#include "support/fake_console.h"
#include "support/scratch_directory.h"
#include "terminal/program/ranking_keeper.h"

namespace tsubahaki::terminal::program {
namespace {

using testing::charKey;

struct RunOutcome {
    int status = -1;
    std::string out;
    std::string ranking;  // the ranking file's bytes after the run
    std::vector<std::uint32_t> sleeps;
    int toolsCreated = 0;
    int toolsDeleted = 0;
    std::vector<std::string> faults;
    friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

// A whole run on the surface: greeting, title, a shift in which the worker walks into reach of
// the cars, repaints them and hits the manager, the ending and the ranking with a name.
RunOutcome playOn(draw::Surface& surface, const draw::ToolRegistry& tools) {
    testing::ScratchDirectory directory;
    testing::FakeConsoleInput input;
    for (const char key : std::string("gh")) input.push(charKey(key));
    for (int i = 0; i < 57; ++i) input.push(charKey('d'));
    for (int i = 0; i < 600; ++i) input.push(charKey(i % 7 == 3 ? 'w' : (i % 11 == 5 ? 's' : 't')));
    for (const char key : std::string("xyz")) input.push(charKey(key));
    keys::Keyboard keyboard(input);
    testing::FakeClock fakeClock;
    timing::GameClock clock(fakeClock);
    game::Random random;
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in("spitter\n");
    ranking::StreamNameInput names(in);
    RunOutcome outcome;
    std::optional<ranking::RankingFile> table = ranking::openRankingFile("quelp.dat");
    if (!table) return outcome;
    ranking::FileRankingStore store(*table);
    RankingKeeper keeper(store, "quelp.dat", out, err, names);
    game::Platform platform{surface, keyboard, clock, random, out, err, keeper, [] { return 20240607u; }};
    outcome.status = game::runGame(platform);
    table.reset();  // closed before it is read back
    outcome.out = out.str() + err.str();
    std::ifstream file("quelp.dat", std::ios::binary);
    outcome.ranking.assign(std::istreambuf_iterator<char>(file), {});
    outcome.sleeps = fakeClock.sleepTargets();
    outcome.toolsCreated = tools.createdCount();
    outcome.toolsDeleted = tools.deletedCount();
    outcome.faults = tools.faults();
    return outcome;
}

TEST(UnseenRunTest, AWholeRunPlaysAsOnTheRaster) {
    draw::RasterSurface raster;
    const RunOutcome onRaster = playOn(raster, raster.tools());
    draw::UnseenSurface unseen;
    const RunOutcome onUnseen = playOn(unseen, unseen.tools());
    ASSERT_EQ(onRaster.status, 0);
    EXPECT_GT(onRaster.toolsCreated, 7) << "spit colours were made: the worker repainted or hit";
    EXPECT_EQ(onRaster.ranking.size(), 120u);
    EXPECT_GE(onRaster.sleeps.size(), 1500u) << "a whole shift of pauses";
    EXPECT_TRUE(onRaster.faults.empty());
    EXPECT_EQ(onUnseen.status, onRaster.status);
    EXPECT_EQ(onUnseen.out, onRaster.out);
    EXPECT_EQ(onUnseen.ranking, onRaster.ranking);
    EXPECT_EQ(onUnseen.sleeps, onRaster.sleeps);
    EXPECT_EQ(onUnseen.toolsCreated, onRaster.toolsCreated);
    EXPECT_EQ(onUnseen.toolsDeleted, onRaster.toolsDeleted);
    EXPECT_EQ(onUnseen.faults, onRaster.faults);
}

}  // namespace
}  // namespace tsubahaki::terminal::program
