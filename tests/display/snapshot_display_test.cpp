#include "display/files/snapshot_display.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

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

TEST(SnapshotDisplayFailureTest, AnUnwritablePathReportsFailureAtTheEnd) {
    draw::RasterSurface raster;
    raster.rectangle(100, 100, 800, 600);
    CountingDisplay shown;
    SnapshotDisplay snapshot(raster, "/nonexistent-directory/picture.png", shown);
    snapshot.present(Wait::Key, {});
    EXPECT_FALSE(snapshot.finish({}));
    EXPECT_EQ(shown.finishes, 1) << "the picture is still shown";
}

}  // namespace
}  // namespace tsubahaki::display
