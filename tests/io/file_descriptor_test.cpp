#include "io/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace tsubahaki::io {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A descriptor of its own, on /dev/null: the lowest free number, so a number just closed is
// the one the next open takes, as it would be for any other file the game opens.
int openNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(FileDescriptorTest, ClosesWhatItOwnsWhenItDies) {
    const int fd = openNull();
    ASSERT_GE(fd, 0);
    { const FileDescriptor owner(fd); }
    EXPECT_FALSE(isOpen(fd));
}

// A second close of a number already closed would close whatever file took the number since.
TEST(FileDescriptorTest, ClosesExactlyOnceAfterMovesAndResets) {
    const int fd = openNull();
    ASSERT_GE(fd, 0);
    FileDescriptor first(fd);
    FileDescriptor second(std::move(first));
    FileDescriptor third;
    third = std::move(second);
    EXPECT_FALSE(first.isOpen());
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(third.get(), fd);
    third.reset();
    EXPECT_FALSE(third.isOpen());

    const int reused = openNull();
    ASSERT_EQ(reused, fd) << "the next open takes the number just freed";
    first.reset();
    second.reset();
    third.reset();
    { const FileDescriptor gone(std::move(first)); }
    EXPECT_TRUE(isOpen(reused)) << "no owner closed the number again";
    ::close(reused);
}

TEST(FileDescriptorTest, AMoveOverAnOwnerClosesWhatThatOwnerHeld) {
    const int kept = openNull();
    const int replaced = openNull();
    ASSERT_GE(kept, 0);
    ASSERT_GE(replaced, 0);
    FileDescriptor owner(replaced);
    owner = FileDescriptor(kept);
    EXPECT_FALSE(isOpen(replaced));
    EXPECT_EQ(owner.get(), kept);
    EXPECT_TRUE(isOpen(kept));
    owner = std::move(owner);
    EXPECT_TRUE(isOpen(kept)) << "a move onto itself keeps it";
}

TEST(FileDescriptorTest, ReleaseHandsTheDescriptorOverOpen) {
    const int fd = openNull();
    ASSERT_GE(fd, 0);
    int released = -1;
    {
        FileDescriptor owner(fd);
        released = owner.release();
        EXPECT_FALSE(owner.isOpen());
        EXPECT_EQ(owner.get(), -1);
    }
    EXPECT_EQ(released, fd);
    EXPECT_TRUE(isOpen(fd));
    ::close(fd);
}

TEST(FileDescriptorTest, ResetClosesTheOldAndHoldsTheNew) {
    const int old = openNull();
    const int fresh = openNull();
    ASSERT_GE(old, 0);
    ASSERT_GE(fresh, 0);
    FileDescriptor owner(old);
    owner.reset(fresh);
    EXPECT_FALSE(isOpen(old));
    EXPECT_EQ(owner.get(), fresh);
    owner.reset(fresh);
    EXPECT_TRUE(isOpen(fresh)) << "held again, not closed";
}

TEST(FileDescriptorTest, AFailedOpenIsNoDescriptor) {
    const FileDescriptor failed(::open("/no/such/file", O_RDONLY));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.isOpen());
    const FileDescriptor none;
    EXPECT_EQ(none.get(), -1);
}

}  // namespace
}  // namespace tsubahaki::io
