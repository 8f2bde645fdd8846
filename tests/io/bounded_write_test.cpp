#include "io/bounded_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace tsubahaki::io {
namespace {

// A pipe whose reading end nobody reads, as a terminal that has stopped reading.
class UnreadPipe {
public:
    UnreadPipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~UnreadPipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int writeEnd() const { return fds_[1]; }
    // Fills the pipe up without blocking, as frames nobody read would.
    void fill() {
        const int flags = fcntl(fds_[1], F_GETFL);
        fcntl(fds_[1], F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, 'x');
        while (::write(fds_[1], block.data(), block.size()) > 0) {
        }
        fcntl(fds_[1], F_SETFL, flags);
    }
    std::string read(std::size_t size) {
        std::string out(size, '\0');
        const ssize_t n = ::read(fds_[0], out.data(), out.size());
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    }

private:
    int fds_[2] = {-1, -1};
};

TEST(BoundedWriteTest, BytesATerminalTakesAllGoOut) {
    UnreadPipe pipe;
    EXPECT_TRUE(writeBefore(pipe.writeEnd(), "\x1b[?25h\x1b[0m", timing::MonotonicInstant::in(50)));
    EXPECT_EQ(pipe.read(64), "\x1b[?25h\x1b[0m");
}

TEST(BoundedWriteTest, ATerminalThatTakesNothingIsGivenUpOnAndItsDescriptorLeftBlocking) {
    UnreadPipe pipe;
    pipe.fill();
    // A blocking write here would never return: the test would hang, not fail.
    EXPECT_FALSE(writeBefore(pipe.writeEnd(), "\x18\x1b[?2026l\x1b[0m", timing::MonotonicInstant::in(30)));
    EXPECT_EQ(fcntl(pipe.writeEnd(), F_GETFL) & O_NONBLOCK, 0) << "as it was before";
}

TEST(BoundedWriteTest, ADeadlineAlreadyPastStillWritesWhatFitsAtOnce) {
    UnreadPipe pipe;
    EXPECT_TRUE(writeBefore(pipe.writeEnd(), "abc", timing::MonotonicInstant::in(-1000)));
    EXPECT_EQ(pipe.read(8), "abc");
}

}  // namespace
}  // namespace tsubahaki::io
