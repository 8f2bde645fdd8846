#include "display/core/change_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/core/picture_size.h"
#include "display/shift_scene.h"

namespace tsubahaki::display {
namespace {

using draw::Bitmap;
using draw::Box;

constexpr draw::Colour WHITE = draw::rgb(255, 255, 255);
constexpr draw::Colour RED = draw::rgb(255, 0, 0);

// The map drawn as rows of '#' (changed) and '.', to compare against literals.
std::string drawn(const ChangeMap& map) {
    std::string rows;
    for (int r = 0; r < map.blockRows(); ++r) {
        for (int c = 0; c < map.blockColumns(); ++c) rows += map.changed(c, r) ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

// A 32x24 white bitmap watched whole in blocks of 8: 4 x 3 blocks.
struct Watched {
    Watched() { tracker.update(bitmap); }
    Bitmap bitmap{32, 24, WHITE};
    ChangeTracker tracker{Box{0, 0, 32, 24}, 8};
};

TEST(ChangeMapTest, TheFirstLookSeesEverythingAndAnUnchangedPictureNothing) {
    Bitmap bitmap(32, 24, WHITE);
    ChangeTracker tracker(Box{0, 0, 32, 24}, 8);
    EXPECT_TRUE(tracker.update(bitmap).all());
    EXPECT_FALSE(tracker.update(bitmap).any());
    tracker.forget();
    EXPECT_TRUE(tracker.update(bitmap).all()) << "after the screen was lost";
}

TEST(ChangeMapTest, EachChangeMarksExactlyTheBlocksItTouches) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        const char* expected;
    };
    const Case cases[] = {
        {"one pixel inside a block", {{10, 3}}, ".#..\n....\n....\n"},
        {"the last pixel of a block", {{15, 15}}, "....\n.#..\n....\n"},
        {"the pixels either side of a block edge", {{7, 16}, {8, 16}}, "....\n....\n##..\n"},
        {"the picture's last pixel", {{31, 23}}, "....\n....\n...#\n"},
        {"two far apart", {{0, 0}, {31, 23}}, "#...\n....\n...#\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watched w;
        for (const auto& [x, y] : c.pixels) w.bitmap.pixel(x, y) = RED;
        EXPECT_EQ(drawn(w.tracker.update(w.bitmap)), c.expected);
        EXPECT_FALSE(w.tracker.update(w.bitmap).any()) << "the copy was brought up to date";
    }
}

TEST(ChangeMapTest, EverythingChangedMarksEveryBlock) {
    Watched w;
    w.bitmap = Bitmap(32, 24, RED);
    EXPECT_TRUE(w.tracker.update(w.bitmap).all());
}

// A resize puts a picture of another size in a fresh place: the display forgets what it showed,
// and the next look sees every block, the one after only what changed again.
TEST(ChangeMapTest, AfterAResizeTheNextLookSeesEverythingThenOnlyNewChanges) {
    Watched w;
    w.tracker.forget();
    w.bitmap.pixel(0, 0) = RED;
    EXPECT_EQ(drawn(w.tracker.update(w.bitmap)), "####\n####\n####\n");
    w.bitmap.pixel(24, 8) = RED;
    EXPECT_EQ(drawn(w.tracker.update(w.bitmap)), "....\n...#\n....\n") << "the forgotten copy was refreshed";
}

TEST(ChangeMapTest, ARegionPastTheRastersEdgeCountsWhiteThereAndIsCutIntoTheGridsBlocks) {
    Bitmap bitmap(20, 20, WHITE);
    // 20 x 15 from (10, 10) on the grid of 8: columns of 6, 8 and 6 pixels, rows of 6, 8 and 1.
    ChangeTracker tracker(Box{10, 10, 30, 25}, 8);
    const ChangeMap& first = tracker.update(bitmap);
    EXPECT_EQ(first.blockColumns(), 3);
    EXPECT_EQ(first.blockRows(), 3);
    EXPECT_EQ(first.blockBox(0, 0), (Box{10, 10, 16, 16}));
    EXPECT_EQ(first.blockBox(2, 2), (Box{24, 24, 30, 25}));
    bitmap.pixel(19, 19) = RED;  // the raster's last pixel: block (1, 1)
    EXPECT_EQ(drawn(tracker.update(bitmap)), "...\n.#.\n...\n");
}

TEST(ChangeMapTest, RectanglesCoverTheChangedBlocksJoiningEqualRunsDownwards) {
    ChangeMap map(Box{100, 50, 140, 82}, 8);  // on the grid of 8: 6 x 5 blocks, those at the edges cut
    for (const auto& [c, r] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {1, 1}, {2, 1}, {4, 1}, {0, 3}}) {
        map.mark(c, r);
    }
    EXPECT_EQ(map.rectangles(), (std::vector<Box>{{104, 50, 120, 64}, {128, 56, 136, 64}, {100, 72, 104, 80}}));
    EXPECT_EQ(map.bounds(), (Box{100, 50, 136, 80}));
    EXPECT_TRUE(map.rowChanged(1));
    EXPECT_FALSE(map.rowChanged(2)) << "a row of blocks without change is passed over";
    EXPECT_TRUE(map.changedWithin(Box{110, 60, 111, 61}));
    EXPECT_FALSE(map.changedWithin(Box{100, 50, 104, 72}));
    EXPECT_FALSE(map.changedWithin(Box{120, 56, 128, 64})) << "between two changed blocks";
    EXPECT_FALSE(map.changedWithin(Box{0, 0, 100, 50})) << "outside the region";
    EXPECT_EQ(ChangeMap(Box{0, 0, 16, 16}, 8).bounds(), Box{}) << "nothing changed, nothing to send";
    map.clear();
    EXPECT_FALSE(map.rowChanged(1));
    EXPECT_FALSE(map.any());
}

// A tracker that trusts the raster's ledger sees exactly what one comparing every pixel sees, how
// ever the looks fall: every tick, every third tick, twice in a tick with nothing drawn between,
// halfway through a tick, after a forget, two trackers on one raster.
TEST(ChangeMapTest, ThroughTheRastersLedgerTheMapIsTheMapOfEveryPixel) {
    testing::ShiftScene scene;
    ChangeTracker everyTick(PICTURE_REGION), everyThird(PICTURE_REGION);
    ChangeTracker wholeEveryTick(PICTURE_REGION), wholeEveryThird(PICTURE_REGION);
    const auto expectSame = [](ChangeTracker& ledgered, ChangeTracker& whole, const draw::RasterSurface& raster) {
        const std::string viaLedger = drawn(ledgered.update(raster));
        EXPECT_EQ(viaLedger, drawn(whole.update(raster.bitmap())));
    };
    for (int tick = 0; tick < 60; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        if (tick % 7 == 4) {
            game::drawField(scene.raster, scene.palette);  // a look halfway through a tick
            expectSame(everyTick, wholeEveryTick, scene.raster);
        }
        scene.draw(tick);
        if (tick == 30) everyTick.forget(), wholeEveryTick.forget();
        expectSame(everyTick, wholeEveryTick, scene.raster);
        if (tick % 5 == 1) expectSame(everyTick, wholeEveryTick, scene.raster);  // nothing drawn since
        if (tick % 3 == 0) expectSame(everyThird, wholeEveryThird, scene.raster);
    }
}

// A tracker that looked at a bare bitmap last has no round to go by: it compares everything.
TEST(ChangeMapTest, ALookAtTheBitmapAloneLeavesTheNextLookNothingToTrust) {
    testing::ShiftScene scene;
    ChangeTracker tracker(PICTURE_REGION), whole(PICTURE_REGION);
    scene.draw(0);
    tracker.update(scene.raster);
    whole.update(scene.raster.bitmap());
    scene.draw(1);
    EXPECT_EQ(drawn(tracker.update(scene.raster.bitmap())), drawn(whole.update(scene.raster.bitmap())));
    scene.draw(2);
    EXPECT_EQ(drawn(tracker.update(scene.raster)), drawn(whole.update(scene.raster.bitmap())));
}

}  // namespace
}  // namespace tsubahaki::display
