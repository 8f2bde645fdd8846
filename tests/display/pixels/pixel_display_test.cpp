/*
 * Checks what PixelDisplay sends to a terminal, along with pixelLayoutFor, which sizes the
 * picture, and ScaledPicture, which copies the raster into it and reports what differed. The
 * fixture paints on a raster, calls present and compares the bytes received; its recording encoder
 * answers with short markers and keeps the boxes it was handed. State carries over between calls
 * to present: the first frame reserves rows and draws the picture whole, and later ones are judged
 * against what was sent before. The sixel and window tests use real encoders.
 */
#include "display/pixels/pixel_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/core/picture_size.h"
#include "display/core/raster_sample.h"
#include "display/fake_terminal.h"
#include "display/game_pictures.h"
#include "display/pixels/kitty_encoder.h"
#include "display/pixels/sixel_encoder.h"

namespace tsubahaki::display {
namespace {

// Records what it was asked to draw, so the display's choices show without decoding images.
struct RecordingEncoder : PixelEncoder {
    struct Drawing {
        std::vector<draw::Box> areas;
        PixelLayout layout;
        bool whole;
    };
    std::string draw(const PixelImage& picture, const std::vector<draw::Box>& areas, const PixelLayout& layout,
                     bool whole) override {
        drawings->push_back({areas, layout, whole});
        // The image itself is not copied: the pointer shows the caller's picture as it stands when
        // a test reads it.
        lastPicture = &picture;
        return "<draw>";
    }
    std::string erase() override { return "<erase>"; }
    void startAfresh() override { ++*afresh; }

    // Both point into the fixture and must be set before the first call to draw or startAfresh.
    std::vector<Drawing>* drawings;
    int* afresh;
    const PixelImage* lastPicture = nullptr;
};

class PixelDisplayTest : public ::testing::Test {
protected:
    explicit PixelDisplayTest(FrameBracket bracket = FrameBracket::Synchronized) {
        auto encoder = std::make_unique<RecordingEncoder>();
        encoder->drawings = &drawings;
        encoder->afresh = &afresh;
        // The raw pointer is taken before the move, since the display owns the encoder afterwards.
        recorder = encoder.get();
        // The geometry is read through the lambda at each call, so a test resizes the window by
        // assigning to the member.
        display = std::make_unique<PixelDisplay>(raster, changes, output, std::move(encoder),
                                                 [this] { return geometry; }, bracket);
    }

    std::string presented(TerminalEvents events = {}, timing::Wait wait = timing::Wait::Pause) {
        // Notes the length first so that just the bytes of this one present are returned, not
        // those of earlier frames.
        const std::size_t before = output.received.size();
        display->present(wait, events);
        return output.received.substr(before);
    }
    // A 2x2 square of one colour at (x, y).
    void paint(int x, int y, draw::Colour colour) {
        // selectObject hands back the tool that was selected before. Below, putting that one back
        // returns the pen or brush made here, which is then deleted.
        const draw::Tool pen = raster.selectObject(raster.createPen(colour));
        const draw::Tool brush = raster.selectObject(raster.createSolidBrush(colour));
        raster.rectangle(x, y, x + 2, y + 2);
        raster.deleteObject(raster.selectObject(pen));
        raster.deleteObject(raster.selectObject(brush));
    }

    FakeTerminal output;
    draw::RasterSurface raster;
    RecordedChanges changes;
    CellGeometry geometry{100, 40, 10, 20};  // 1000 x 780 pixels above the bottom line
    std::vector<RecordingEncoder::Drawing> drawings;
    int afresh = 0;
    RecordingEncoder* recorder = nullptr;
    // Declared last, so it is destroyed first, while the terminal, raster and changes it was built
    // with still exist.
    std::unique_ptr<PixelDisplay> display;
};

TEST(PixelLayoutTest, PixelForPixelWhenTheWindowHoldsTheRegionElseScaledWithItsAspect) {
    const draw::Box region{0, 0, 840, 600};
    // One row is kept free under the picture. In 80x24 cells of 10x20 that leaves 23 * 20 = 460
    // pixels of height, and 840 * 460 / 600 = 644 of width, in 65 columns. Twice the size needs
    // 1680 / 10 = 168 columns and 1200 / 20 + 1 = 61 rows.
    const std::vector<std::pair<CellGeometry, PixelLayout>> cases = {
        {{100, 40, 10, 20}, {840, 600, 84, 30, 10, 20}},
        {{84, 31, 10, 20}, {840, 600, 84, 30, 10, 20}},
        {{80, 24, 10, 20}, {644, 460, 65, 23, 10, 20}},   // height-bound: 23 rows of 20
        {{42, 60, 10, 20}, {420, 300, 42, 15, 10, 20}},   // width-bound
        {{80, 24, 0, 0}, {}},                              // cell size unknown
        {{8, 24, 10, 20}, {}},                             // too narrow to play
        {{168, 61, 10, 20}, {1680, 1200, 168, 60, 10, 20, 2}},    // exactly twice over
        {{167, 61, 10, 20}, {840, 600, 84, 30, 10, 20, 1}},       // a column short of twice
        {{200, 60, 10, 20}, {840, 600, 84, 30, 10, 20, 1}},       // wide, a row short of twice
        {{190, 72, 9, 17}, {1680, 1200, 187, 71, 9, 17, 2}},      // twice in cells that do not divide it
        {{260, 95, 10, 20}, {2520, 1800, 252, 90, 10, 20, 3}},    // three times, not four
    };
    for (const auto& [window, layout] : cases) {
        EXPECT_EQ(pixelLayoutFor(window, region), layout) << window.columns << "x" << window.rows;
    }
}

// Sixel draws in bands of six rows: a picture scaled down is whole bands high; one shown at its
// size or enlarged keeps the region's exact multiple.
TEST(PixelLayoutTest, AScaledDownPictureIsAWholeNumberOfHeightStepsHigh) {
    const draw::Box region{0, 0, 840, 600};
    // The width does not follow the rounding of the height: 460 becomes 76 * 6 = 456 while the
    // width stays 644, and 391 becomes 65 * 6 = 390 with the 547 that 391 gives.
    const std::vector<std::pair<CellGeometry, PixelLayout>> cases = {
        {{80, 24, 10, 20}, {644, 456, 65, 23, 10, 20}},       // 460 rows with steps of 1
        {{80, 24, 8, 17}, {547, 390, 69, 23, 8, 17}},         // 391
        {{42, 60, 10, 20}, {420, 300, 42, 15, 10, 20}},       // already whole steps
        {{110, 40, 8, 17}, {840, 600, 105, 36, 8, 17}},       // 1:1
        {{212, 72, 8, 17}, {1680, 1200, 210, 71, 8, 17, 2}},  // twice
    };
    for (const auto& [window, layout] : cases) {
        EXPECT_EQ(pixelLayoutFor(window, region, {}, SixelEncoder::BAND_HEIGHT), layout)
            << window.columns << "x" << window.rows << " cells of " << window.cellWidth << "x" << window.cellHeight;
    }
    EXPECT_EQ(SixelEncoder().heightStep(), SixelEncoder::BAND_HEIGHT);
    EXPECT_EQ(KittyEncoder().heightStep(), 1) << "kitty scales any height";
}

// One cell per pixel of the region is all a window can use; a cell of no terminal's size is not
// believed.
TEST(PixelLayoutTest, AWindowLargerThanOneCellPerPixelIsTakenForOneThatSize) {
    const draw::Box region{0, 0, 840, 600};
    // The window counts as at most 840 columns and 600 rows plus the bottom one. With cells of
    // 10x20 the width allows 10 times and the height 20, so the scale is 10 and the picture takes
    // 6000 / 20 = 300 rows. A cell side of 1024 is accepted and 1025 is not, which also turns away
    // sizes whose products would overflow an int.
    const std::vector<std::pair<CellGeometry, PixelLayout>> cases = {
        {{65535, 65535, 10, 20}, {8400, 6000, 840, 300, 10, 20, 10}},
        {{840, 601, 10, 20}, {8400, 6000, 840, 300, 10, 20, 10}},
        {{2000, 1000, 10, 20}, {8400, 6000, 840, 300, 10, 20, 10}},
        {{65535, 65535, 1, 1}, {840, 600, 840, 600, 1, 1, 1}},
        {{65535, 65535, 1024, 1024}, {860160, 614400, 840, 600, 1024, 1024, 1024}},
        {{100, 40, 1025, 20}, {}},
        {{100, 40, 10, 65535}, {}},
        {{2147483647, 2147483647, 2147483647, 2147483647}, {}},
    };
    for (const auto& [window, layout] : cases) {
        EXPECT_EQ(pixelLayoutFor(window, region), layout)
            << window.columns << "x" << window.rows << " cells of " << window.cellWidth << "x" << window.cellHeight;
    }
}

// xterm shows a sixel image only up to its maxGraphicSize (1000x1000 unless set): an enlarged
// picture beyond it would be cut off.
TEST(PixelLayoutTest, ThePictureNeverGrowsPastTheLargestImageTheTerminalShowsWhole) {
    const draw::Box region{0, 0, 840, 600};
    const CellGeometry threeTimes{260, 95, 10, 20};
    // The first limit sets no bound, so the window decides. With 2000x1300, three times is 2520
    // wide and too much, while twice is 1680x1200 and fits. At 800 wide the height is 800 * 600 /
    // 840 = 571, rounded down, in 29 rows.
    const std::vector<std::pair<ImageLimit, PixelLayout>> cases = {
        {{}, {2520, 1800, 252, 90, 10, 20, 3}},
        {{1000, 1000}, {840, 600, 84, 30, 10, 20, 1}},
        {{2000, 1300}, {1680, 1200, 168, 60, 10, 20, 2}},
        {{800, 2000}, {800, 571, 80, 29, 10, 20, 1}},  // below the region: scaled down to fit
    };
    for (const auto& [limit, layout] : cases) {
        EXPECT_EQ(pixelLayoutFor(threeTimes, region, limit), layout) << limit.width << "x" << limit.height;
    }
    EXPECT_EQ(SixelEncoder({2000, 1300}).largestImage(), (ImageLimit{2000, 1300}));
    EXPECT_EQ(SixelEncoder().largestImage(), (ImageLimit{1000, 1000})) << "untold: xterm's default";
}

TEST(ScaledPictureTest, OneToOneCopiesAndScalingAveragesTheCoveredPixels) {
    draw::Bitmap bitmap(4, 2, draw::rgb(0, 0, 0));
    bitmap.pixel(1, 0) = draw::rgb(200, 100, 40);
    ScaledPicture same({0, 0, 4, 2}, 4, 2);
    EXPECT_EQ(same.update(bitmap, {1, 0, 2, 1}), (draw::Box{1, 0, 2, 1}));
    EXPECT_EQ(same.image().pixel(1, 0), draw::rgb(200, 100, 40));
    // One picture pixel covers 2x2 raster pixels, three of them black, so each channel is a
    // quarter: 200 / 4 = 50, 100 / 4 = 25, 40 / 4 = 10.
    ScaledPicture half({0, 0, 4, 2}, 2, 1);
    EXPECT_EQ(half.update(bitmap, {1, 0, 2, 1}), (draw::Box{0, 0, 1, 1})) << "the picture pixel that covers it";
    EXPECT_EQ(half.image().pixel(0, 0), draw::rgb(50, 25, 10));
}

// Each box's rows are copied whole; what comes back is the box of the pixels that now differ,
// so a box of blocks around a small change costs only the change.
TEST(ScaledPictureTest, OneToOneReportsTheBoxOfThePixelsThatDifferedInEachChangedBox) {
    draw::Bitmap bitmap(40, 30, draw::rgb(10, 20, 30));
    const draw::Box region{4, 2, 36, 26};
    ScaledPicture picture(region, region.width(), region.height());
    EXPECT_EQ(picture.update(bitmap, region), (draw::Box{0, 0, 32, 24}));
    EXPECT_EQ(picture.update(bitmap, region), draw::Box{}) << "nothing differs";
    // In picture coordinates, less the region's corner (4, 2), these are (5, 3), (2, 5) and (26,
    // 18). The first two lie in one changed box and give {2, 3, 6, 6}, right and bottom being
    // exclusive.
    bitmap.pixel(9, 5) = draw::rgb(1, 1, 1);
    bitmap.pixel(6, 7) = draw::rgb(2, 2, 2);
    bitmap.pixel(30, 20) = draw::rgb(3, 3, 3);
    const std::vector<draw::Box> shown = picture.update(bitmap, std::vector<draw::Box>{{4, 2, 12, 10}, {12, 2, 20, 10},
                                                                                       {28, 18, 36, 26}});
    EXPECT_EQ(shown, (std::vector<draw::Box>{{2, 3, 6, 6}, {26, 18, 27, 19}})) << "the unchanged box drops out";
    for (int y = 0; y < region.height(); ++y) {
        for (int x = 0; x < region.width(); ++x) {
            ASSERT_EQ(picture.image().pixel(x, y), bitmap.pixel(region.left + x, region.top + y)) << x << "," << y;
        }
    }
}

TEST(ScaledPictureTest, ARegionPastTheRasterShowsTheColourAroundItAndReportsOnlyWhatDiffered) {
    draw::Bitmap bitmap(6, 4, draw::rgb(10, 20, 30));
    // The region is 10x6 and starts two left of the raster and one above it, so raster pixel (0,
    // 0) lands on (2, 1) and (5, 0) on (7, 1). The last update reports just that one pixel, since
    // the surround is unchanged.
    const draw::Box region{-2, -1, 8, 5};
    ScaledPicture picture(region, region.width(), region.height());
    EXPECT_EQ(picture.update(bitmap, region), (draw::Box{0, 0, 10, 6}));
    EXPECT_EQ(picture.image().pixel(0, 0), AROUND_RASTER);
    EXPECT_EQ(picture.image().pixel(9, 5), AROUND_RASTER);
    EXPECT_EQ(picture.image().pixel(2, 1), draw::rgb(10, 20, 30));
    bitmap.pixel(5, 0) = draw::rgb(7, 7, 7);
    EXPECT_EQ(picture.update(bitmap, region), (draw::Box{7, 1, 8, 2}));
    EXPECT_EQ(picture.image().pixel(7, 1), draw::rgb(7, 7, 7));
}

TEST(ScaledPictureTest, EnlargedEachRasterPixelIsAnExactBlockAndAChangeCoversItsScaledBox) {
    draw::Bitmap bitmap(12, 10, draw::rgb(0, 0, 0));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) bitmap.pixel(x, y) = draw::rgb(x * 20, y * 25, (x * y) % 256);
    }
    const draw::Box region{2, 1, 10, 7};
    for (const int scale : {2, 3}) {
        ScaledPicture picture(region, region.width() * scale, region.height() * scale, scale);
        EXPECT_EQ(picture.update(bitmap, region), (draw::Box{0, 0, 8 * scale, 6 * scale}));
        for (int y = 0; y < 6 * scale; ++y) {
            for (int x = 0; x < 8 * scale; ++x) {
                const draw::Colour c = bitmap.pixel(region.left + x / scale, region.top + y / scale);
                ASSERT_EQ(shownPixel(picture.image(), scale, x, y), c) << scale << ": " << x << "," << y;
            }
        }
        // The blue value is the scale because both rounds share the bitmap: a fixed colour would
        // be no change in the second round, and the update would report nothing.
        bitmap.pixel(5, 3) = draw::rgb(1, 2, scale);
        const draw::Box changed = picture.update(bitmap, {5, 3, 7, 4});
        EXPECT_EQ(changed, (draw::Box{3 * scale, 2 * scale, 4 * scale, 3 * scale}))
            << "the pixel that changed times " << scale;
        EXPECT_EQ(shownPixel(picture.image(), scale, 3 * scale + scale - 1, 2 * scale).blue(), scale);
    }
}

TEST_F(PixelDisplayTest, TheFirstFrameReservesRowsAndDrawsTheWholePicture) {
    paint(100, 100, draw::rgb(1, 2, 3));
    const std::string out = presented();
    // The 600 pixels take 30 rows of 20. The newlines make room, scrolling if needed; the cursor
    // goes back up to clear from there, then returns to the line below the picture before the
    // encoder's bytes.
    EXPECT_EQ(out, "\x1b[?2026h\r" + std::string(30, '\n') + "\x1b[30A\x1b[J\x1b[30B<draw>\x1b[?2026l");
    ASSERT_EQ(drawings.size(), 1u);
    EXPECT_TRUE(drawings[0].whole);
    EXPECT_EQ(drawings[0].layout, (PixelLayout{840, 600, 84, 30, 10, 20}));
    EXPECT_EQ(recorder->lastPicture->pixel(100 - PICTURE_REGION.left, 100 - PICTURE_REGION.top), draw::rgb(1, 2, 3));
}

TEST_F(PixelDisplayTest, LaterFramesSendOnlyThePixelsThatChangedAndNothingWhenNothingChanged) {
    paint(100, 100, draw::rgb(1, 2, 3));
    presented();
    paint(300, 205, draw::rgb(9, 9, 9));
    EXPECT_EQ(presented(), "\x1b[?2026h<draw>\x1b[?2026l");
    ASSERT_EQ(drawings.size(), 2u);
    EXPECT_FALSE(drawings[1].whole);
    // The square at (300, 205), in picture coordinates.
    EXPECT_EQ(drawings[1].areas, (std::vector<draw::Box>{{270, 155, 272, 157}}));
    EXPECT_EQ(presented(), "");
}

// A terminal that did not say it has the synchronized update gets the same frames bare.
class BarePixelDisplayTest : public PixelDisplayTest {
protected:
    BarePixelDisplayTest() : PixelDisplayTest(FrameBracket::None) {}
};

TEST_F(BarePixelDisplayTest, FramesGoOutWithoutTheBracketAndOtherwiseTheSame) {
    paint(100, 100, draw::rgb(1, 2, 3));
    EXPECT_EQ(presented(), "\r" + std::string(30, '\n') + "\x1b[30A\x1b[J\x1b[30B<draw>");
    paint(300, 205, draw::rgb(9, 9, 9));
    EXPECT_EQ(presented(), "<draw>");
    ASSERT_EQ(drawings.size(), 2u);
    EXPECT_EQ(drawings[1].areas, (std::vector<draw::Box>{{270, 155, 272, 157}}));
    EXPECT_EQ(presented(), "");
    EXPECT_EQ(output.received.find("\x1b[?2026"), std::string::npos);
}

TEST_F(PixelDisplayTest, ChangesFarApartAreDrawnAsTheirOwnBoxesInOneFrame) {
    paint(100, 100, draw::rgb(1, 2, 3));
    presented();
    paint(40, 60, draw::rgb(9, 9, 9));
    paint(800, 600, draw::rgb(9, 9, 9));
    // Same square, new red: it counts as changed again because its pixels differ from those sent.
    paint(100, 100, draw::rgb(200, 2, 3));
    EXPECT_EQ(presented(), "\x1b[?2026h<draw>\x1b[?2026l") << "one frame, one drawing";
    ASSERT_EQ(drawings.size(), 2u);
    std::vector<draw::Box> areas = drawings[1].areas;
    // The order of the boxes is not part of the check; their tops 10, 50 and 550 differ, so top
    // alone sorts them.
    std::sort(areas.begin(), areas.end(), [](const draw::Box& a, const draw::Box& b) { return a.top < b.top; });
    EXPECT_EQ(areas, (std::vector<draw::Box>{{10, 10, 12, 12}, {70, 50, 72, 52}, {770, 550, 772, 552}}));
}

TEST_F(PixelDisplayTest, AResizeErasesThePictureAndDrawsItWholeAtTheNewSize) {
    paint(100, 100, draw::rgb(1, 2, 3));
    presented();
    geometry = {80, 24, 10, 20};
    const std::string out = presented({.resized = true});
    // The screen is cleared from its top: the terminal may have moved the old picture's lines.
    EXPECT_EQ(out, "\x1b[?2026h<erase>\x1b[H\x1b[J\r" + std::string(23, '\n') + "\x1b[23A\x1b[J\x1b[23B<draw>" +
                       "\x1b[?2026l");
    EXPECT_TRUE(drawings.back().whole);
    EXPECT_EQ(drawings.back().layout.width, 644);
}

TEST_F(PixelDisplayTest, ConsoleTextLeavesThePictureAboveItAndTheNextOneStartsAfreshBelow) {
    paint(100, 100, draw::rgb(1, 2, 3));
    presented();
    display->consoleTextWritten("Score 10\n");
    EXPECT_EQ(presented(), "") << "nothing drawn since the text";
    // Overlaps the first square, so a diff would send a single column; the picture is drawn whole
    // because the earlier one now stays with the text.
    paint(101, 100, draw::rgb(1, 2, 3));
    const std::string out = presented();
    EXPECT_TRUE(out.starts_with("\x1b[?2026h\r" + std::string(30, '\n'))) << out;
    EXPECT_EQ(out.find("<erase>"), std::string::npos);
    EXPECT_EQ(afresh, 2);
    EXPECT_TRUE(drawings.back().whole);
}

TEST_F(PixelDisplayTest, AFrameTheTerminalCannotTakeInTimeIsFinishedBeforeTheNextAndLaterOnesAreDiffed) {
    paint(100, 100, draw::rgb(1, 2, 3));
    // The first frame is longer than ten bytes, so it is still in flight when the second present
    // comes.
    output.capacity = 10;
    output.room = 10;
    presented();
    paint(300, 205, draw::rgb(9, 9, 9));
    presented();
    EXPECT_EQ(drawings.size(), 1u) << "the frame made while one is in flight is dropped";
    output.capacity = std::string::npos;
    output.read();
    // Nothing was painted since the dropped frame, yet its square is sent now: a dropped frame
    // does not count as shown, and the diff is taken against the one that was finished.
    presented({}, timing::Wait::Key);
    ASSERT_EQ(drawings.size(), 2u);
    EXPECT_FALSE(drawings[1].whole);
    EXPECT_EQ(drawings[1].areas, (std::vector<draw::Box>{{270, 155, 272, 157}}));
}

TEST_F(PixelDisplayTest, AWindowTwiceAsLargeShowsThePictureTwiceAsLargeAndChangesAsTheirScaledBlocks) {
    // 1700 pixels wide and 61 * 20 = 1220 high above the bottom line, just enough for 1680x1200.
    geometry = {170, 62, 10, 20};
    paint(100, 100, draw::rgb(1, 2, 3));
    presented();
    ASSERT_EQ(drawings.size(), 1u);
    EXPECT_EQ(drawings[0].layout, (PixelLayout{1680, 1200, 168, 60, 10, 20, 2}));
    paint(300, 205, draw::rgb(9, 9, 9));
    presented();
    ASSERT_EQ(drawings.size(), 2u);
    EXPECT_EQ(drawings[1].areas, (std::vector<draw::Box>{{540, 310, 544, 314}})) << "the square at 1:1, doubled";
    // The far corner of the doubled block in shown coordinates: 2 * 270 + 1 across and 2 * 155 + 1
    // down.
    EXPECT_EQ(shownPixel(*recorder->lastPicture, 2, 2 * (300 - PICTURE_REGION.left) + 1, 2 * (205 - PICTURE_REGION.top) + 1),
              draw::rgb(9, 9, 9));
}

TEST_F(PixelDisplayTest, AWindowTooSmallShowsNothingUntilItGrows) {
    paint(100, 100, draw::rgb(1, 2, 3));
    geometry = {8, 5, 10, 20};
    EXPECT_EQ(presented(), "");
    // No resize event comes with the change; the next present finds the new size by asking for the
    // geometry.
    geometry = {100, 40, 10, 20};
    EXPECT_NE(presented(), "");
    EXPECT_TRUE(drawings.back().whole);
}

// With a real sixel encoder: what the picture left on the screen for good is made of.
class SixelDisplayTest : public PixelDisplayTest {
protected:
    SixelDisplayTest() {
        // Replaces the display built by the base class, and with it the recording encoder, so
        // tests here read the output and leave recorder and drawings alone.
        display = std::make_unique<PixelDisplay>(raster, changes, output, std::make_unique<SixelEncoder>(),
                                                 [this] { return geometry; });
    }
    // Where the last whole picture (its raster attributes at the shown size) begins in the output.
    std::size_t lastWhole() const { return output.received.rfind("\x1bP0;1;0q\"1;1;840;600"); }
    // This shorter prefix also matches a changed box, so the result equals lastWhole only when the
    // newest image is the whole picture.
    std::size_t lastImage() const { return output.received.rfind("\x1bP0;1;0q"); }
};

TEST_F(SixelDisplayTest, TheLastPictureIsLeftWholeOverTheChangedBoxesDrawnOnIt) {
    paint(100, 100, draw::rgb(1, 2, 3));
    presented();
    paint(300, 205, draw::rgb(9, 9, 9));
    presented();
    // Without this the equality after finish would prove nothing, as it could hold already.
    ASSERT_LT(lastWhole(), lastImage()) << "a changed box lies on the whole picture";
    EXPECT_TRUE(display->finish({}));
    EXPECT_EQ(lastWhole(), lastImage()) << "the last image sent is the whole picture";
    const std::size_t size = output.received.size();
    EXPECT_TRUE(display->finish({}));
    EXPECT_EQ(output.received.size(), size) << "a whole picture is not sent again";
}

TEST_F(SixelDisplayTest, APictureLeftAboveConsoleTextIsWholeAndOneWithoutBoxesIsNotSentAgain) {
    paint(100, 100, draw::rgb(1, 2, 3));
    presented();
    const std::size_t size = output.received.size();
    display->beforeConsoleText();
    EXPECT_EQ(output.received.size(), size) << "nothing drawn over the whole picture";
    paint(300, 205, draw::rgb(9, 9, 9));
    presented();
    // A changed box lies over the picture by now, so the whole is sent once more before the text
    // is written.
    display->beforeConsoleText();
    EXPECT_EQ(lastWhole(), lastImage());
    display->consoleTextWritten("Score 10\n");
}

// The first frame of a game picture in a window of the given geometry, through a real encoder.
template <typename Encoder>
std::string firstPixelFrameIn(CellGeometry window) {
    // Display, terminal and encoder are new at each call, so image ids start again and two results
    // can be compared byte for byte.
    const testing::GamePicture picture(testing::GamePicture::Scene::CollapseEnding, 680, 300);
    FakeTerminal output;
    RecordedChanges changes;
    PixelDisplay display(picture.raster, changes, output, std::make_unique<Encoder>(), [window] { return window; });
    display.present(timing::Wait::Key, {});
    return output.received;
}

TEST(PixelDisplayWindowTest, AWindowLargerThanOneCellPerPixelCostsWhatThatOneCosts) {
    // Columns and rows are zero here and are filled in by the lambda below; just the cell size is
    // used.
    for (const CellGeometry cell : {CellGeometry{0, 0, 10, 20}, CellGeometry{0, 0, 1, 1}}) {
        const auto in = [cell](int columns, int rows) {
            return CellGeometry{columns, rows, cell.cellWidth, cell.cellHeight};
        };
        const std::string sixel = firstPixelFrameIn<SixelEncoder>(in(840, 601));
        const std::string kitty = firstPixelFrameIn<KittyEncoder>(in(840, 601));
        // Guards the comparisons below: two empty outputs would be equal as well.
        ASSERT_GT(sixel.size(), 1000u);
        ASSERT_GT(kitty.size(), 1000u);
        for (const auto& [columns, rows] : std::vector<std::pair<int, int>>{{65535, 65535}, {2000, 1000}}) {
            EXPECT_EQ(firstPixelFrameIn<SixelEncoder>(in(columns, rows)), sixel) << columns << "x" << rows;
            EXPECT_EQ(firstPixelFrameIn<KittyEncoder>(in(columns, rows)), kitty) << columns << "x" << rows;
        }
    }
}

}  // namespace
}  // namespace tsubahaki::display
