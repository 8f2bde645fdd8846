/*
 * Checks the two steps that open the ranking file: openWhileGroupHeld comes first, then
 * openWithOwnRights on the RankingStart it returned. That object carries the open file, if there
 * is one, from one step to the next. The choice's flag decides which step may open it, and the
 * second step's result tells whether the run can go on.
 */
#include "terminal/program/ranking_start.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_directory.h"

namespace tsubahaki::terminal::program {
namespace {

using testing::ScratchDirectory;

// Compares device and inode, which together identify a file however its path is spelled; a path
// that does not exist gives false.
bool isDescriptorOf(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

TEST(RankingStartTest, TheRulesFileIsOpenedAndMadeInTheCurrentDirectoryWithThePlayersRights) {
    // Comes before any relative name is used, since quelp.dat is looked up in this directory.
    ScratchDirectory directory;
    RankingStart start = openWhileGroupHeld(RankingChoice{"quelp.dat", false});
    EXPECT_FALSE(start.file) << "nothing is opened while a group right may be held";
    EXPECT_FALSE(std::filesystem::exists("quelp.dat"));
    ASSERT_TRUE(openWithOwnRights(start));
    ASSERT_TRUE(start.file);
    EXPECT_TRUE(isDescriptorOf(start.file->descriptor(), (directory.path() / "quelp.dat").string()));
    EXPECT_EQ(std::filesystem::file_size("quelp.dat"), 0u) << "made empty; the table comes at the end";
}

TEST(RankingStartTest, ARankingFileThatCannotBeOpenedIsKnownBeforeTheRun) {
    ScratchDirectory directory;
    // A directory holding the name makes the open fail without relying on permissions, which root
    // would pass.
    std::filesystem::create_directory("quelp.dat");
    RankingStart start = openWhileGroupHeld(RankingChoice{"quelp.dat", false});
    EXPECT_FALSE(openWithOwnRights(start));
    EXPECT_FALSE(start.file);
    EXPECT_TRUE(std::filesystem::is_empty("quelp.dat"));
}

TEST(RankingStartTest, ARunThatNeverReachesTheRankingOpensNothing) {
    ScratchDirectory directory;
    RankingStart start = openWhileGroupHeld(std::nullopt);
    // True here means nothing failed, not that a file is open.
    EXPECT_TRUE(openWithOwnRights(start));
    EXPECT_FALSE(start.file);
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

// Under a setgid install the shared table is opened with the group right or not at all: a table
// that is not there is not made by whoever plays first, nor looked for again with the player's
// own rights once the group is given up.
TEST(RankingStartTest, TheSharedTableIsOpenedWhileTheGroupIsHeldAndOnlyThen) {
    ScratchDirectory directory;
    const std::string shared = (directory.path() / "quelp.dat").string();
    RankingStart missing = openWhileGroupHeld(RankingChoice{shared, true});
    EXPECT_FALSE(missing.file);
    // The player could create a file in this directory, so the refusal comes from the choice's
    // flag and not from missing rights.
    EXPECT_FALSE(openWithOwnRights(missing));
    EXPECT_FALSE(std::filesystem::exists(shared)) << "never made";

    // The temporary stream closes at the end of the statement, so the table exists before it is
    // opened.
    std::ofstream(shared) << "table";
    RankingStart present = openWhileGroupHeld(RankingChoice{shared, true});
    ASSERT_TRUE(present.file);
    const int descriptor = present.file->descriptor();
    EXPECT_TRUE(openWithOwnRights(present));
    EXPECT_EQ(present.file->descriptor(), descriptor) << "the one descriptor, kept";
    // The descriptor must close on exec, or a program started later would inherit access gained
    // through the group.
    EXPECT_NE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
}

}  // namespace
}  // namespace tsubahaki::terminal::program
