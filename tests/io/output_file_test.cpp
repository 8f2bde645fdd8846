#include "io/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "io/output_target.h"
#include "support/file_size_cap.h"
#include "support/scratch_directory.h"

namespace tsubahaki::io {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::size_t entriesIn(const fs::path& directory) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

OutputFile started(const fs::path& target) {
    std::string error;
    std::optional<OutputFile> file = OutputFile::create(target.string(), error);
    EXPECT_TRUE(file) << error;
    return std::move(*file);
}

struct OutputFileTest : ::testing::Test {
    testing::ScratchDirectory scratch;
    const fs::path target = scratch.path() / "run.png";
};

// The old file is replaced, not emptied: a second name for it still reads the old contents,
// and until the commit the target reads them too.
TEST_F(OutputFileTest, TheTargetKeepsItsContentsUntilTheNewFileIsWhole) {
    put(target, "old picture");
    fs::create_hard_link(target, scratch.path() / "other-name");
    OutputFile file = started(target);
    ASSERT_TRUE(file.writeAt(bytesOf("new"), 0));
    EXPECT_EQ(contents(target), "old picture");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(contents(scratch.path() / "other-name"), "old picture");
}

TEST_F(OutputFileTest, AFileNeverCommittedLeavesTheTargetAndNothingElse) {
    put(target, "old picture");
    {
        OutputFile file = started(target);
        ASSERT_TRUE(file.writeAt(bytesOf("half of a"), 0));
    }
    EXPECT_EQ(contents(target), "old picture");
    EXPECT_EQ(entriesIn(scratch.path()), 1u);
}

TEST_F(OutputFileTest, AFileThatGrowsGoesOnGrowingInTheTargetAfterItsCommit) {
    OutputFile file = started(target);
    ASSERT_TRUE(file.writeAt(bytesOf("head"), 0));
    ASSERT_TRUE(file.commit());
    ASSERT_TRUE(file.writeAt(bytesOf("+one"), 4));
    EXPECT_EQ(contents(target), "head+one");
    EXPECT_EQ(entriesIn(scratch.path()), 1u);
}

// Made with O_EXCL under a name of its own: a link planted beside the target under any name is
// left alone, and two files for one target never share a name.
TEST_F(OutputFileTest, APlantedLinkBesideTheTargetIsNeverFollowed) {
    fs::create_symlink("/dev/full", scratch.path() / "run.png.tmp");
    fs::create_symlink(scratch.path() / "victim", scratch.path() / ".run.png.XXXXXX");
    OutputFile first = started(target);
    OutputFile second = started(target);
    ASSERT_TRUE(first.writeAt(bytesOf("one"), 0));
    ASSERT_TRUE(second.writeAt(bytesOf("two"), 0));
    ASSERT_TRUE(first.commit());
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(contents(target), "two");
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "run.png.tmp"));
    EXPECT_FALSE(fs::exists(scratch.path() / "victim"));
}

TEST_F(OutputFileTest, TheNewFileHasTheModeOfTheOneItReplacesOrTheUsualOne) {
    put(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(replaceFile(target.string(), bytesOf("new")));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const mode_t mask = ::umask(022);
    const fs::path fresh = scratch.path() / "fresh.png";
    const bool written = replaceFile(fresh.string(), bytesOf("new"));
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(static_cast<int>(fs::status(fresh).permissions()), 0644);
}

TEST_F(OutputFileTest, FailuresLeaveWhatWasThereAndNoNewFile) {
    std::string error;
    EXPECT_FALSE(OutputFile::create((scratch.path() / "no/such/dir/run.png").string(), error));
    EXPECT_EQ(error, "No such file or directory");

    fs::create_directory(target);
    EXPECT_FALSE(replaceFile(target.string(), bytesOf("new"))) << "a directory is not replaced";
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(entriesIn(scratch.path()), 1u);
}

struct OutputTargetTest : OutputFileTest {};

TEST_F(OutputTargetTest, LinksAreFollowedAndOnlyRegularFilesOrNewOnesAreTargets) {
    put(scratch.path() / "real.png", "x");
    fs::create_symlink("real.png", scratch.path() / "link.png");
    fs::create_symlink("nowhere.png", scratch.path() / "dangling.png");
    fs::create_symlink("/dev/null", scratch.path() / "device.png");
    ASSERT_EQ(::mkfifo((scratch.path() / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::optional<std::string> target;  // none: refused
    };
    const std::string dir = scratch.path().string();
    const Case cases[] = {
        {dir + "/new.png", dir + "/new.png"},
        {dir + "/real.png", dir + "/real.png"},
        {dir + "/link.png", fs::canonical(dir + "/real.png").string()},
        {dir + "/dangling.png", std::nullopt},
        {dir + "/device.png", std::nullopt},
        {dir + "/fifo", std::nullopt},
        {"/dev/full", std::nullopt},
        {dir, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(outputTarget(c.path, error), c.target) << c.path;
        EXPECT_EQ(error.empty(), c.target.has_value()) << c.path << ": " << error;
    }
}

TEST_F(OutputTargetTest, TheSameFileIsKnownByAnyOfItsNames) {
    put("real.png", "x");
    fs::create_symlink("real.png", "link.png");
    fs::create_hard_link("real.png", "hard.png");
    fs::create_directory("sub");
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"real.png", "link.png", true},  {"real.png", "hard.png", true},   {"real.png", "./sub/../real.png", true},
        {"new.png", "./new.png", true},  {"new.png", "sub/../new.png", true}, {"new.png", "sub/new.png", false},
        {"real.png", "new.png", false},  {"quelp.dat", "quelp.dat", true},
    };
    for (const Case& c : cases) EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

// A write past a file-size limit fails as on a full disk and says so; the file given up at once
// leaves the directory as it was, while the writer still holds it.
TEST_F(OutputFileTest, AWritePastTheSizeLimitSaysWhyAndTheFileGivenUpLeavesNothing) {
    put(target, "old picture");
    const testing::FileSizeCap cap(8);
    ASSERT_TRUE(cap.capped());
    OutputFile file = started(target);
    EXPECT_EQ(file.failure(), "");
    EXPECT_FALSE(file.writeAt(bytesOf("a picture too big"), 0));
    EXPECT_EQ(file.failure(), std::strerror(EFBIG));
    file.discard();
    EXPECT_EQ(entriesIn(scratch.path()), 1u);
    EXPECT_EQ(contents(target), "old picture");
    EXPECT_FALSE(file.commit()) << "nothing is left to commit";
}

TEST_F(OutputFileTest, AReplacementPastTheSizeLimitSaysWhy) {
    const testing::FileSizeCap cap(8);
    ASSERT_TRUE(cap.capped());
    std::string error;
    EXPECT_FALSE(replaceFile(target.string(), bytesOf("a picture too big"), error));
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(entriesIn(scratch.path()), 0u);
    EXPECT_TRUE(replaceFile(target.string(), bytesOf("small"), error)) << error;
}

}  // namespace
}  // namespace tsubahaki::io
