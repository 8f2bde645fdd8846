#include "display/files/apng_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "display/apng_reader.h"

namespace tsubahaki::display {
namespace {

constexpr int WIDTH = 12;
constexpr int HEIGHT = 9;

using Picture = std::vector<std::uint8_t>;

// A picture in a shade of its own, with a few pixels in the colour given at (x, y).
Picture picture(std::uint8_t shade, std::initializer_list<std::pair<int, int>> marks = {}) {
    Picture rgb(WIDTH * HEIGHT * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(shade + (i % 3) * 40 + (i / 36));
    for (const auto& [x, y] : marks) {
        for (int c = 0; c < 3; ++c) rgb[static_cast<std::size_t>((y * WIDTH + x) * 3 + c)] = static_cast<std::uint8_t>(200 + c);
    }
    return rgb;
}

testing::Apng decoded(const ApngEncoder& encoder) { return testing::readApng(encoder.png()); }

TEST(ApngEncoderTest, PicturesAreFilmedAtTheFrameIntervalForAsLongAsTheyStand) {
    ApngEncoder encoder(WIDTH, HEIGHT, 20);
    // Four ticks of 10 ms: the frames at 0 and 20 ms see the first and the third picture.
    const Picture ticks[] = {picture(10), picture(20), picture(30), picture(40)};
    for (const Picture& tick : ticks) encoder.show(tick, 10);
    // A key wait of a second on a new picture, then the same picture for another tick.
    const Picture waited = picture(50);
    encoder.show(waited, 1000);
    encoder.show(waited, 10);
    const testing::Apng apng = decoded(encoder);
    ASSERT_EQ(apng.error, "");
    EXPECT_EQ(apng.width, WIDTH);
    EXPECT_EQ(apng.height, HEIGHT);
    EXPECT_EQ(apng.plays, 0u) << "plays forever";
    ASSERT_EQ(apng.frames.size(), 3u);
    EXPECT_EQ(apng.frames[0].canvas, ticks[0]);
    EXPECT_EQ(apng.frames[0].delayMs, 20);
    EXPECT_EQ(apng.frames[1].canvas, ticks[2]);
    EXPECT_EQ(apng.frames[1].delayMs, 20);
    EXPECT_EQ(apng.frames[2].canvas, waited);
    EXPECT_EQ(apng.frames[2].delayMs, 1020) << "the unchanged picture holds its frame longer";
}

TEST(ApngEncoderTest, OnlyTheChangedRectangleIsStored) {
    ApngEncoder encoder(WIDTH, HEIGHT, 10);
    const Picture first = picture(0);
    const Picture moved = picture(0, {{3, 2}, {7, 5}});
    const Picture corner = picture(0, {{11, 8}});
    for (const Picture* shown : {&first, &moved, &corner}) encoder.show(*shown, 10);
    const testing::Apng apng = decoded(encoder);
    ASSERT_EQ(apng.error, "");
    ASSERT_EQ(apng.frames.size(), 3u);
    const auto box = [](const testing::ApngFrame& f) { return std::vector<int>{f.left, f.top, f.width, f.height}; };
    EXPECT_EQ(box(apng.frames[0]), (std::vector<int>{0, 0, WIDTH, HEIGHT}));
    EXPECT_EQ(box(apng.frames[1]), (std::vector<int>{3, 2, 5, 4}));
    EXPECT_EQ(box(apng.frames[2]), (std::vector<int>{3, 2, 9, 7})) << "both marks went, one came";
    EXPECT_EQ(apng.frames[1].canvas, moved);
    EXPECT_EQ(apng.frames[2].canvas, corner);
}

TEST(ApngEncoderTest, AViewerWithoutAnimationShowsTheFirstFrame) {
    ApngEncoder encoder(WIDTH, HEIGHT, 10);
    const Picture first = picture(90, {{1, 1}});
    encoder.show(first, 10);
    encoder.show(picture(10), 10);
    const std::vector<std::uint8_t> file = encoder.png();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    image.format = PNG_FORMAT_RGB;
    Picture still(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, still.data(), 0, nullptr));
    EXPECT_EQ(still, first);
}

TEST(ApngEncoderTest, NothingShownMakesNoFileAndWrongSizesAreIgnored) {
    ApngEncoder encoder(WIDTH, HEIGHT, 20);
    EXPECT_TRUE(encoder.png().empty());
    encoder.show(Picture(5), 100);
    EXPECT_EQ(encoder.frameCount(), 0u);
}

}  // namespace
}  // namespace tsubahaki::display
