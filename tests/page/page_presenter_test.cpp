/*
 * Checks how the drawn raster reaches the page: a region of a bitmap is turned into RGBA bytes,
 * and a presenter decides at each wait whether to show the picture now, ask for a frame or do
 * nothing. The second test takes one presenter through a fixed order of drawing and waits, so each
 * count it checks builds on the steps before.
 */
#include "page/page_presenter.h"

#include <gtest/gtest.h>

#include "draw/picture_region.h"
#include "support/fake_page.h"

namespace tsubahaki::page {
namespace {

TEST(PagePresenterTest, TheShownRegionBecomesRgbaRowAfterRow) {
    draw::Bitmap bitmap(4, 3, draw::rgb(255, 255, 255));
    bitmap.pixel(1, 1) = draw::rgb(10, 20, 30);
    bitmap.pixel(2, 2) = draw::rgb(200, 0, 100);
    std::vector<std::uint8_t> rgba;
    // The box's right and bottom edges are left out: 1, 1, 3, 3 covers x and y from 1 to 2, so the
    // pixel at (1, 1) comes first and (2, 2) last.
    pictureRgba(bitmap, draw::Box{1, 1, 3, 3}, rgba);
    const std::vector<std::uint8_t> expected = {
        10, 20, 30, 255, 255, 255, 255, 255,   // row 1: x 1, 2
        255, 255, 255, 255, 200, 0, 100, 255,  // row 2
    };
    EXPECT_EQ(rgba, expected);
}

TEST(PagePresenterTest, ShowsAChangedPictureAtKeyWaitsAtOnceAndInPausesAtTheNextFrame) {
    testing::FakePage page;
    draw::RasterSurface raster;
    PagePresenter presenter(raster, page);
    presenter.aboutToWait(timing::Wait::Key);
    EXPECT_EQ(page.pictures, 0) << "nothing drawn yet";
    EXPECT_EQ(page.rankingLoads, 0) << "a key wait leaves the ranking alone";
    EXPECT_FALSE(page.storedRanking);

    const draw::Tool brush = raster.createSolidBrush(draw::rgb(0, 0, 255));
    const draw::Tool before = raster.selectObject(brush);
    raster.rectangle(30, 50, 40, 60);
    presenter.aboutToWait(timing::Wait::Pause);
    EXPECT_EQ(page.pictures, 0) << "a pause asks for the next frame";
    EXPECT_EQ(page.framesRequested, 1);
    presenter.show();  // the frame
    ASSERT_EQ(page.pictures, 1);
    ASSERT_EQ(page.lastPicture.size(), std::size_t{840} * 600 * 4);
    // The shown region starts at raster (30, 50), so (35, 55) is column 5 of row 5, at byte (5 *
    // 840 + 5) * 4 = 16820.
    const std::size_t inside = (std::size_t{5} * 840 + 5) * 4;  // raster (35, 55)
    EXPECT_EQ(std::vector<std::uint8_t>(page.lastPicture.begin() + inside, page.lastPicture.begin() + inside + 4),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));
    presenter.aboutToWait(timing::Wait::Key);
    EXPECT_EQ(page.pictures, 1) << "the same picture is not shown again";
    raster.rectangle(40, 50, 50, 60);
    presenter.aboutToWait(timing::Wait::Key);
    EXPECT_EQ(page.pictures, 2) << "a key wait shows a new picture at once";
    // The old tool goes back first so that the brush is no longer selected when it is deleted.
    raster.selectObject(before);
    raster.deleteObject(brush);
}

}  // namespace
}  // namespace tsubahaki::page
