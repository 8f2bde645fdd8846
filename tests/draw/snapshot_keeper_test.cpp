#include "draw/snapshot_keeper.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tsubahaki::draw {
namespace {

namespace fs = std::filesystem;

struct CountingListener : console::WaitListener {
    int waits = 0;
    void aboutToWait() override { ++waits; }
};

TEST(SnapshotKeeperTest, WritesEachNewPictureAtAKeyWaitAndPassesTheWaitOn) {
    const fs::path dir = fs::temp_directory_path() / ("snapshot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    const fs::path file = dir / "picture.png";
    RasterSurface raster;
    CountingListener display;
    SnapshotKeeper keeper(raster, file.string(), &display);

    keeper.aboutToWait();
    EXPECT_FALSE(fs::exists(file)) << "nothing drawn yet";
    raster.rectangle(100, 100, 800, 600);
    keeper.aboutToWait();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(display.waits, 2);

    fs::remove(file);
    keeper.aboutToWait();
    EXPECT_FALSE(fs::exists(file)) << "the same picture is not written again";

    raster.ellipse(200, 200, 260, 260);
    keeper.aboutToWait();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(display.waits, 4);
    fs::remove_all(dir);
}

TEST(SnapshotKeeperTest, AnUnwritablePathReportsFailure) {
    RasterSurface raster;
    raster.rectangle(100, 100, 800, 600);
    SnapshotKeeper keeper(raster, "/nonexistent-directory/picture.png");
    EXPECT_FALSE(keeper.write());
}

}  // namespace
}  // namespace tsubahaki::draw
