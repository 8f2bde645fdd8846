#include "display/cells/change_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shift_scene.h"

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

Bitmap tracked(int width, int height, draw::Colour background = WHITE) {
    Bitmap bitmap(width, height, background);
    bitmap.trackChanges();
    return bitmap;
}

// A 32x24 white bitmap that notes its changes, watched whole in blocks of 8: 4 x 3 blocks.
struct Watched {
    Watched() { tracker.update(bitmap); }
    Bitmap bitmap = tracked(32, 24);
    ChangeTracker tracker{Box{0, 0, 32, 24}, 8};
};

TEST(ChangeMapTest, TheFirstLookSeesEverythingAndAnUnchangedPictureNothing) {
    const Bitmap bitmap = tracked(32, 24);
    ChangeTracker tracker(Box{0, 0, 32, 24}, 8);
    EXPECT_TRUE(tracker.update(bitmap).all());
    EXPECT_FALSE(tracker.update(bitmap).any());
    tracker.forget();
    EXPECT_TRUE(tracker.update(bitmap).all()) << "after the screen was lost";
}

// Without notes of its painting the bitmap is compared whole: even a pixel written directly is
// found.
TEST(ChangeMapTest, ABitmapThatNotesNothingIsComparedWhole) {
    Bitmap bitmap(32, 24, WHITE);
    ChangeTracker tracker(Box{0, 0, 32, 24}, 8);
    EXPECT_TRUE(tracker.update(bitmap).all());
    EXPECT_FALSE(tracker.update(bitmap).any());
    bitmap.pixel(17, 9) = RED;
    EXPECT_EQ(drawn(tracker.update(bitmap)), "....\n..#.\n....\n");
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
        for (const auto& [x, y] : c.pixels) w.bitmap.plot(x, y, RED);
        EXPECT_EQ(drawn(w.tracker.update(w.bitmap)), c.expected);
        EXPECT_FALSE(w.tracker.update(w.bitmap).any()) << "a change is seen once";
    }
}

TEST(ChangeMapTest, EverythingChangedMarksEveryBlock) {
    Watched w;
    for (int y = 0; y < 24; ++y) w.bitmap.fillRow(y, 0, 32, RED);
    EXPECT_TRUE(w.tracker.update(w.bitmap).all());
}

// A game paints its figures again every tick, mostly where they already are: painting what is
// there changes nothing, and a figure painted over and back since the last look is found
// unchanged when its blocks are compared.
TEST(ChangeMapTest, PaintingWhatIsThereOrPaintingOverAndBackChangesNothing) {
    Watched w;
    for (int y = 0; y < 24; ++y) w.bitmap.fillRow(y, 0, 32, WHITE);
    w.bitmap.plot(5, 5, WHITE);
    EXPECT_FALSE(w.tracker.update(w.bitmap).any());
    w.bitmap.plot(20, 12, RED);
    w.bitmap.fillRow(12, 0, 32, RED);  // differs from x 0 to 19 and 21 to 31
    EXPECT_EQ(drawn(w.tracker.update(w.bitmap)), "....\n####\n....\n");
    w.bitmap.fillRow(12, 0, 30, RED);  // all red already: nothing noted
    EXPECT_FALSE(w.tracker.update(w.bitmap).any());
    w.bitmap.plot(3, 20, RED);
    w.bitmap.plot(3, 20, WHITE);
    EXPECT_FALSE(w.tracker.update(w.bitmap).any());
}

// Each display watches the raster on its own: one's look does not hide a change from another.
TEST(ChangeMapTest, TwoTrackersOfOneBitmapEachSeeEveryChangeSinceTheirOwnLook) {
    Bitmap bitmap = tracked(32, 24);
    ChangeTracker first(Box{0, 0, 32, 24}, 8), second(Box{0, 0, 32, 24}, 8);
    first.update(bitmap);
    second.update(bitmap);
    bitmap.plot(1, 1, RED);
    EXPECT_EQ(drawn(first.update(bitmap)), "#...\n....\n....\n");
    bitmap.plot(30, 22, RED);
    EXPECT_EQ(drawn(first.update(bitmap)), "....\n....\n...#\n");
    EXPECT_EQ(drawn(second.update(bitmap)), "#...\n....\n...#\n");
}

// A resize puts a picture of another size in a fresh place: the display forgets what it showed,
// and the next look sees every block, the one after only what changed again.
TEST(ChangeMapTest, AfterAResizeTheNextLookSeesEverythingThenOnlyNewChanges) {
    Watched w;
    w.tracker.forget();
    w.bitmap.plot(0, 0, RED);
    EXPECT_EQ(drawn(w.tracker.update(w.bitmap)), "####\n####\n####\n");
    w.bitmap.plot(24, 8, RED);
    EXPECT_EQ(drawn(w.tracker.update(w.bitmap)), "....\n...#\n....\n") << "only what changed since";
}

// The blocks lie on the raster's grid, cut to a region that starts or ends between its lines;
// past the raster's edge nothing ever changes.
TEST(ChangeMapTest, ARegionOffTheGridAndPastTheRastersEdgeHasPartialBlocksAtItsEdges) {
    Bitmap bitmap = tracked(20, 20);
    ChangeTracker tracker(Box{10, 10, 30, 25}, 8);  // columns 10..16, 16..24, 24..30; rows 10..16, 16..24, 24..25
    const ChangeMap& first = tracker.update(bitmap);
    EXPECT_EQ(first.blockColumns(), 3);
    EXPECT_EQ(first.blockRows(), 3);
    EXPECT_EQ(first.blockBox(0, 0), (Box{10, 10, 16, 16}));
    EXPECT_EQ(first.blockBox(2, 2), (Box{24, 24, 30, 25}));
    bitmap.plot(19, 19, RED);  // the raster's last pixel: block (1, 1)
    bitmap.plot(2, 2, RED);    // outside the region
    EXPECT_EQ(drawn(tracker.update(bitmap)), "...\n.#.\n...\n");
    bitmap.plot(15, 10, RED);  // the first block's last column
    EXPECT_EQ(drawn(tracker.update(bitmap)), "#..\n...\n...\n");
}

// The raster's notes narrow the comparison down to the blocks painted since the last look; over
// a shift's frames the map they give is the one a whole comparison gives, frame by frame.
TEST(ChangeMapTest, OverAShiftTheNotedBlocksGiveTheMapAWholeComparisonGives) {
    testing::ShiftScene scene;
    const Box region{30, 50, 870, 650};  // the displays' region, off the blocks' grid
    ChangeTracker noted(region), whole(region);
    Bitmap plain(scene.raster.bitmap().width(), scene.raster.bitmap().height(), WHITE);  // notes nothing
    int changedFrames = 0;
    for (int tick = 0; tick < 60; ++tick) {
        scene.draw(tick);
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) plain.pixel(x, y) = scene.raster.bitmap().pixel(x, y);
        }
        const ChangeMap& byNotes = noted.update(scene.raster.bitmap());
        const ChangeMap& byComparison = whole.update(plain);
        ASSERT_EQ(drawn(byNotes), drawn(byComparison)) << "tick " << tick;
        changedFrames += byNotes.any() && !byNotes.all() ? 1 : 0;
    }
    EXPECT_GT(changedFrames, 50) << "frames with some blocks changed, not all";
}

TEST(ChangeMapTest, RectanglesCoverTheChangedBlocksJoiningEqualRunsDownwards) {
    ChangeMap map(Box{104, 48, 144, 80}, 8);  // 5 x 4 blocks
    for (const auto& [c, r] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {1, 1}, {2, 1}, {4, 1}, {0, 3}}) {
        map.mark(c, r);
    }
    EXPECT_EQ(map.rectangles(), (std::vector<Box>{{112, 48, 128, 64}, {136, 56, 144, 64}, {104, 72, 112, 80}}));
    EXPECT_EQ(map.bounds(), (Box{104, 48, 144, 80}));
    EXPECT_TRUE(map.changedWithin(Box{124, 58, 125, 59}));
    EXPECT_FALSE(map.changedWithin(Box{104, 48, 112, 72}));
    EXPECT_FALSE(map.changedWithin(Box{0, 0, 104, 48})) << "outside the region";
    EXPECT_EQ(ChangeMap(Box{0, 0, 16, 16}, 8).bounds(), Box{}) << "nothing changed, nothing to send";
}

}  // namespace
}  // namespace tsubahaki::display
