#include "display/files/animation_display.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "display/apng_reader.h"
#include "display/core/picture_size.h"
#include "display/core/region_rgb.h"
#include "display/files/snapshot_display.h"
#include "support/file_size_cap.h"

namespace tsubahaki::display {
namespace {

namespace fs = std::filesystem;
using timing::Wait;

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> pngPixels(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    return rgb;
}

struct AnimationDisplayTest : ::testing::Test {
    AnimationDisplayTest() { fs::create_directories(dir); }
    ~AnimationDisplayTest() override { fs::remove_all(dir); }

    io::OutputFile open(const fs::path& path) {
        std::string error;
        auto file = io::OutputFile::create(path.string(), error);
        EXPECT_TRUE(file) << error;
        return std::move(*file);
    }

    const fs::path dir = fs::temp_directory_path() / ("animation-" + std::to_string(::getpid()));
    draw::RasterSurface raster;
    NoDisplay none;
};

// The display chain of a run with both pictures asked for: the animation films what the
// snapshot keeps.
TEST_F(AnimationDisplayTest, FramesComeFromEveryWaitAndStartAndEndWithTheSnapshots) {
    const fs::path snapshotPath = dir / "snapshot.png";
    SnapshotDisplay snapshot(raster, snapshotPath.string(), none);
    AnimationDisplay animation(raster, open(dir / "run.png"), snapshot);

    animation.present(Wait::Key, {});  // the greeting: nothing drawn yet, nothing filmed
    raster.rectangle(100, 100, 800, 600);
    animation.present(Wait::Key, {});  // the title: two seconds
    fs::copy_file(snapshotPath, dir / "first.png");
    for (int tick = 0; tick < 10; ++tick) {
        raster.rectangle(200 + 10 * tick, 200, 260 + 10 * tick, 260);
        animation.present(Wait::Pause, {});
    }
    raster.ellipse(300, 300, 400, 380);
    EXPECT_TRUE(animation.finish({}));

    const testing::Apng apng = testing::readApng(fileBytes(dir / "run.png"));
    ASSERT_EQ(apng.error, "");
    EXPECT_EQ(apng.width, PICTURE_REGION.width());
    EXPECT_EQ(apng.height, PICTURE_REGION.height());
    ASSERT_EQ(apng.frames.size(), 1u + 5u + 1u) << "the title, every second tick, the last picture";
    EXPECT_EQ(apng.frames.size(), animation.frameCount());
    EXPECT_EQ(apng.frames.front().delayMs, 2000);
    EXPECT_EQ(apng.frames[1].delayMs, 20);
    EXPECT_EQ(apng.frames.back().delayMs, 2000);
    EXPECT_EQ(apng.frames.front().canvas, pngPixels(dir / "first.png"));
    EXPECT_EQ(apng.frames.back().canvas, pngPixels(snapshotPath));
}

TEST_F(AnimationDisplayTest, TheLastPictureIsNotHeldTwiceWhenItWasFilmedAlready) {
    AnimationDisplay animation(raster, open(dir / "run.png"), none);
    raster.rectangle(100, 100, 800, 600);
    animation.present(Wait::Key, {});
    EXPECT_TRUE(animation.finish({}));
    const testing::Apng apng = testing::readApng(fileBytes(dir / "run.png"));
    ASSERT_EQ(apng.frames.size(), 1u);
    EXPECT_EQ(apng.frames.front().delayMs, 2000);
}

// Stopped from outside in the middle of a pause: the pictures are kept without a word to the
// display in front (the terminal may take nothing), and the last tick, filmed for 10 ms only,
// is held so that it cannot fall between two frames.
TEST_F(AnimationDisplayTest, ARunStoppedInAPauseKeepsItsLastTickInBothPictures) {
    struct RefusingDisplay final : Display {
        void present(Wait, TerminalEvents) override {}
        bool finish(TerminalEvents) override {
            ADD_FAILURE() << "the display in front is not finished at a stop";
            return false;
        }
    } front;
    const fs::path snapshotPath = dir / "snapshot.png";
    SnapshotDisplay snapshot(raster, snapshotPath.string(), front);
    AnimationDisplay animation(raster, open(dir / "run.png"), snapshot);
    raster.rectangle(100, 100, 800, 600);
    animation.present(Wait::Key, {});
    for (int tick = 0; tick < 3; ++tick) {
        raster.rectangle(200 + 10 * tick, 200, 260 + 10 * tick, 260);
        animation.present(Wait::Pause, {});
    }
    ASSERT_TRUE(animation.save());
    ASSERT_TRUE(snapshot.save());
    const testing::Apng apng = testing::readApng(fileBytes(dir / "run.png"));
    ASSERT_EQ(apng.error, "");
    EXPECT_GE(apng.frames.back().delayMs, 2000);
    EXPECT_EQ(apng.frames.back().canvas, regionRgb(raster.bitmap(), PICTURE_REGION));
    EXPECT_EQ(pngPixels(snapshotPath), regionRgb(raster.bitmap(), PICTURE_REGION));
}

// Stopped inside a tick, with the field and a car drawn over the last picture shown: the film
// ends on that picture, held, and never shows the half drawn one.
TEST_F(AnimationDisplayTest, ARunStoppedInsideATickEndsOnThePictureLastShown) {
    AnimationDisplay animation(raster, open(dir / "run.png"), none);
    raster.rectangle(100, 100, 800, 600);
    animation.present(Wait::Key, {});
    for (int tick = 0; tick < 3; ++tick) {
        raster.rectangle(100, 100, 800, 600);
        raster.ellipse(200 + 10 * tick, 200, 260 + 10 * tick, 260);
        animation.present(Wait::Pause, {});
    }
    const std::vector<std::uint8_t> lastShown = regionRgb(raster.bitmap(), PICTURE_REGION);
    raster.rectangle(100, 100, 800, 600);  // the next tick, half drawn
    raster.rectangle(500, 150, 560, 230);
    ASSERT_TRUE(animation.save());
    const testing::Apng apng = testing::readApng(fileBytes(dir / "run.png"));
    ASSERT_EQ(apng.error, "");
    EXPECT_GE(apng.frames.back().delayMs, 2000);
    EXPECT_EQ(apng.frames.back().canvas, lastShown);
    for (const auto& frame : apng.frames) EXPECT_NE(frame.canvas, regionRgb(raster.bitmap(), PICTURE_REGION));
}

TEST_F(AnimationDisplayTest, TheFileAppearsOnlyWhenTheAnimationIsWhole) {
    std::ofstream(dir / "run.png") << "an animation from before";
    {
        AnimationDisplay animation(raster, open(dir / "run.png"), none);
        raster.rectangle(100, 100, 800, 600);
        animation.present(Wait::Key, {});
        EXPECT_EQ(fileBytes(dir / "run.png").size(), 24u) << "kept while the run goes on";
    }
    EXPECT_EQ(fileBytes(dir / "run.png").size(), 24u) << "kept by a run that never finished";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// What the animation passes on to the display behind it.
struct CountingDisplay : Display {
    void present(Wait, TerminalEvents events) override {
        ++presents;
        resizes += events.resized ? 1 : 0;
    }
    void keepWritingUntil(timing::MonotonicInstant end) override { writingUntil.push_back(end.ns); }
    int presents = 0;
    int resizes = 0;
    std::vector<std::int64_t> writingUntil;
};

// A pause's time goes on writing what the terminal has not taken yet, behind the film too.
TEST_F(AnimationDisplayTest, APauseLetsTheDisplayBehindKeepWriting) {
    CountingDisplay shown;
    AnimationDisplay animation(raster, open(dir / "run.png"), shown);
    raster.rectangle(100, 100, 800, 600);
    animation.present(Wait::Pause, {});
    animation.keepWritingUntil({1234});
    EXPECT_EQ(shown.writingUntil, std::vector<std::int64_t>{1234});
}

// Resizes and bytes that make no key wake a key wait many times: the terminal is drawn again
// each time, and the film holds the picture once for the whole wait.
TEST_F(AnimationDisplayTest, AKeyWaitThatWakesManyTimesIsHeldOnce) {
    CountingDisplay shown;
    AnimationDisplay animation(raster, open(dir / "run.png"), shown);
    raster.rectangle(100, 100, 800, 600);
    animation.present(Wait::Key, {});
    for (int wake = 0; wake < 60; ++wake) animation.presentAgain(Wait::Key, {.resized = true});
    raster.ellipse(300, 300, 400, 380);
    animation.present(Wait::Key, {});  // the next wait
    animation.presentAgain(Wait::Key, {});
    EXPECT_TRUE(animation.finish({}));
    EXPECT_EQ(shown.presents, 1 + 60 + 1 + 1 + 1) << "every wake-up redraws the terminal";
    EXPECT_EQ(shown.resizes, 60);
    const testing::Apng apng = testing::readApng(fileBytes(dir / "run.png"));
    ASSERT_EQ(apng.frames.size(), 2u);
    EXPECT_EQ(apng.frames[0].delayMs, 2000);
    EXPECT_EQ(apng.frames[1].delayMs, 2000);
}

// An animation that cannot be written (a file-size limit, a full disk) says why and is gone at
// once, not when the display goes: a run stopped from outside dies before that.
TEST_F(AnimationDisplayTest, AnAnimationThatCannotBeWrittenSaysWhyAndLeavesNoFile) {
    std::ofstream(dir / "run.png") << "an animation from before";
    AnimationDisplay animation(raster, open(dir / "run.png"), none);
    raster.rectangle(100, 100, 800, 600);
    animation.present(Wait::Key, {});
    const testing::FileSizeCap cap(100);
    ASSERT_TRUE(cap.capped());
    EXPECT_FALSE(animation.save());
    EXPECT_EQ(animation.failure(), std::strerror(EFBIG));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(fileBytes(dir / "run.png").size(), 24u) << "the path keeps what it held";
}

TEST_F(AnimationDisplayTest, ARunThatDrewNothingHasNoAnimationToWrite) {
    AnimationDisplay animation(raster, open(dir / "run.png"), none);
    animation.present(Wait::Key, {});
    EXPECT_FALSE(animation.finish({}));
}

}  // namespace
}  // namespace tsubahaki::display
