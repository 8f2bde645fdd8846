#include "ranking/ranking_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ranking_lock_holder.h"
#include "ranking_test_files.h"

namespace tsubahaki::ranking {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::LockHolder;
using testing::lockedByAnother;
using testing::TempDirectory;

// An open descriptor on a ranking file in a fresh directory.
struct OpenFile {
    explicit OpenFile(int flags = O_RDWR) {
        testing::writeWholeFile(path, testing::zeros(200));
        fd = ::open(path.c_str(), flags | O_CLOEXEC);
        EXPECT_GE(fd, 0);
    }
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    TempDirectory dir;
    std::string path = dir.file("quelp.dat");
    int fd = -1;
};

TEST(RankingLockTest, HoldsTheTablesBytesForWritingWhileItLives) {
    OpenFile file;
    {
        const RankingLock lock(file.fd, 0ms);
        ASSERT_TRUE(lock.held());
        struct Case {
            off_t start;
            off_t length;
            bool locked;
        };
        const Case cases[] = {{0, 1, true}, {0, 120, true}, {119, 1, true}, {120, 1, false}, {120, 80, false}};
        for (const Case& c : cases) {
            EXPECT_EQ(lockedByAnother(file.path, c.start, c.length), c.locked) << c.start << "+" << c.length;
        }
    }
    EXPECT_FALSE(lockedByAnother(file.path)) << "let go when destroyed";
}

TEST(RankingLockTest, GivesUpAfterTheWaitWhenAnotherProcessKeepsIt) {
    OpenFile file;
    LockHolder holder(file.path);
    ASSERT_TRUE(holder.holding());
    const Clock::time_point start = Clock::now();
    const RankingLock lock(file.fd, 100ms);
    EXPECT_FALSE(lock.held());
    EXPECT_GE(Clock::now() - start, 100ms) << "it waited before giving up";
}

TEST(RankingLockTest, TheDefaultWaitEndsWhileAStuckHolderKeepsIt) {
    OpenFile file;
    LockHolder holder(file.path);
    ASSERT_TRUE(holder.holding());
    const Clock::time_point start = Clock::now();
    const RankingLock lock(file.fd);
    EXPECT_FALSE(lock.held());
    EXPECT_GE(Clock::now() - start, LOCK_WAIT);
    EXPECT_TRUE(lockedByAnother(file.path)) << "the holder still has it";
}

TEST(RankingLockTest, IsTakenOnceAHolderLetsGoWithinTheWait) {
    OpenFile file;
    LockHolder holder(file.path, 200ms);
    ASSERT_TRUE(holder.holding());
    const RankingLock lock(file.fd, 60s);
    EXPECT_TRUE(lock.held());
}

TEST(RankingLockTest, ADescriptorThatCannotBeLockedIsGivenUpWithoutWaiting) {
    OpenFile readOnly(O_RDONLY);
    struct Case {
        const char* what;
        int fd;
    };
    const Case cases[] = {{"closed file", -1}, {"opened for reading only", readOnly.fd}};
    for (const Case& c : cases) {
        const Clock::time_point start = Clock::now();
        const RankingLock lock(c.fd, 60s);
        EXPECT_FALSE(lock.held()) << c.what;
        EXPECT_LT(Clock::now() - start, 60s) << c.what;
    }
}

}  // namespace
}  // namespace tsubahaki::ranking
