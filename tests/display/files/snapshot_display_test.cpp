#include "display/files/snapshot_display.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "display/core/picture_size.h"
#include "display/files/internal/png_writer.h"
#include "display/shift_scene.h"
#include "support/file_size_cap.h"

namespace tsubahaki::display {
namespace {

namespace fs = std::filesystem;
using timing::Wait;

struct CountingDisplay : Display {
    int presents = 0;
    int finishes = 0;
    void present(Wait, TerminalEvents) override { ++presents; }
    bool finish(TerminalEvents) override {
        ++finishes;
        return true;
    }
};

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first half of a shift's tick, as the game draws it before it asks for the keys: the field,
// the road and the cars, without the worker, the spit and the manager.
void drawHalfATick(testing::ShiftScene& scene, int tick) {
    game::drawField(scene.raster, scene.palette);
    game::drawRoad(scene.raster, scene.palette);
    for (int car = 0; car < 4; ++car) {
        game::drawCar(scene.raster, scene.palette, 125 + (car * 110 + tick * 7) % 440, scene.palette.carBrush(car));
    }
}

struct SnapshotDisplayTest : ::testing::Test {
    SnapshotDisplayTest() { fs::create_directories(dir); }
    ~SnapshotDisplayTest() override { fs::remove_all(dir); }

    const fs::path dir = fs::temp_directory_path() / ("snapshot-" + std::to_string(::getpid()));
    const fs::path file = dir / "picture.png";
    draw::RasterSurface raster;
    CountingDisplay shown;
    SnapshotDisplay snapshot{raster, file.string(), shown};
};

TEST_F(SnapshotDisplayTest, WritesEachNewPictureAtAKeyWaitAndPassesEveryPresentOn) {
    snapshot.present(Wait::Key, {});
    EXPECT_FALSE(fs::exists(file)) << "nothing drawn yet";
    raster.rectangle(100, 100, 800, 600);
    snapshot.present(Wait::Pause, {});
    EXPECT_FALSE(fs::exists(file)) << "pauses only show the picture";
    snapshot.present(Wait::Key, {});
    EXPECT_TRUE(fs::exists(file));

    fs::remove(file);
    snapshot.present(Wait::Key, {});
    EXPECT_FALSE(fs::exists(file)) << "the same picture is not written again";

    raster.ellipse(200, 200, 260, 260);
    snapshot.present(Wait::Key, {});
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(shown.presents, 5);
}

TEST_F(SnapshotDisplayTest, FinishingWritesTheLastPictureAndFinishesTheDisplayBehind) {
    raster.rectangle(100, 100, 800, 600);
    EXPECT_TRUE(snapshot.finish({}));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(shown.finishes, 1);
}

// Stopped in the middle of a tick, the file keeps the picture last shown, not the half drawn one;
// stopped between ticks, the raster as it stands, which is that picture.
TEST_F(SnapshotDisplayTest, AStopKeepsThePictureLastShown) {
    const struct {
        const char* stoppedAt;
        int ticksShown;
        bool halfDrawn;
    } cases[] = {
        {"inside the first tick after the title", 0, true},
        {"inside a tick of the shift", 40, true},
        {"at the pause after a tick", 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stoppedAt);
        testing::ShiftScene played, expected;
        SnapshotDisplay stopped(played.raster, file.string(), shown);
        played.raster.rectangle(100, 100, 800, 600);  // the title
        expected.raster.rectangle(100, 100, 800, 600);
        stopped.present(Wait::Key, {});
        for (int tick = 0; tick < c.ticksShown; ++tick) {
            played.draw(tick);
            stopped.present(Wait::Pause, {});
            expected.draw(tick);
        }
        if (c.halfDrawn) drawHalfATick(played, c.ticksShown);
        ASSERT_TRUE(stopped.save());
        EXPECT_EQ(fileBytes(file), encodePng(expected.raster.bitmap(), PICTURE_REGION));
        if (c.halfDrawn) {
            EXPECT_NE(fileBytes(file), encodePng(played.raster.bitmap(), PICTURE_REGION)) << "never the half drawn one";
        }
    }
}

// The end of a run is a whole picture, never shown when a replay ran out inside a tick and the
// game finished it without a key: that one is kept.
TEST_F(SnapshotDisplayTest, FinishingKeepsThePictureAsItStandsThoughNotShownYet) {
    testing::ShiftScene scene;
    SnapshotDisplay finished(scene.raster, file.string(), shown);
    scene.draw(0);
    finished.present(Wait::Pause, {});
    scene.draw(1);
    ASSERT_TRUE(finished.finish({}));
    EXPECT_EQ(fileBytes(file), encodePng(scene.raster.bitmap(), PICTURE_REGION));
}

TEST(SnapshotDisplayFailureTest, AnUnwritablePathReportsFailureAtTheEnd) {
    draw::RasterSurface raster;
    raster.rectangle(100, 100, 800, 600);
    CountingDisplay shown;
    SnapshotDisplay snapshot(raster, "/nonexistent-directory/picture.png", shown);
    snapshot.present(Wait::Key, {});
    EXPECT_FALSE(snapshot.finish({}));
    EXPECT_EQ(shown.finishes, 1) << "the picture is still shown";
}

// A picture past a file-size limit fails as on a full disk, with the reason for the player, and
// leaves no half-written file; once there is room again the next picture goes in.
TEST(SnapshotDisplayFailureTest, APicturePastTheSizeLimitSaysWhyAndLeavesNoFile) {
    const fs::path dir = fs::temp_directory_path() / ("snapshot-limit-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    draw::RasterSurface raster;
    raster.rectangle(100, 100, 800, 600);
    CountingDisplay shown;
    SnapshotDisplay snapshot(raster, (dir / "last.png").string(), shown);
    {
        const tsubahaki::testing::FileSizeCap cap(100);
        ASSERT_TRUE(cap.capped());
        snapshot.present(Wait::Key, {});
        EXPECT_FALSE(snapshot.finish({}));
        EXPECT_EQ(snapshot.failure(), std::strerror(EFBIG));
        EXPECT_TRUE(fs::is_empty(dir));
    }
    EXPECT_TRUE(snapshot.save());
    EXPECT_EQ(snapshot.failure(), "");
    EXPECT_TRUE(fs::exists(dir / "last.png"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tsubahaki::display
