#include "io/full_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "io/interrupted.h"
#include "support/scratch_directory.h"

namespace tsubahaki::io {
namespace {

// One answer of a scripted write call: how many bytes it takes, or the error it fails with.
struct Answer {
    ssize_t taken;
    int error = 0;
};

// A write call that answers from a script and keeps what it was given, as a descriptor would.
struct ScriptedWrite {
    ScriptedWrite(std::string_view given, std::vector<Answer> answers) : bytes(given), script(std::move(answers)) {}

    std::string_view bytes;
    std::vector<Answer> script;
    std::size_t calls = 0;
    std::string received;
    std::vector<std::size_t> startedAt;

    ssize_t operator()(std::size_t done) {
        startedAt.push_back(done);
        const Answer answer = calls < script.size() ? script[calls] : Answer{static_cast<ssize_t>(bytes.size() - done)};
        ++calls;
        if (answer.taken < 0) {
            errno = answer.error;
            return -1;
        }
        received.append(bytes.substr(done, static_cast<std::size_t>(answer.taken)));
        return answer.taken;
    }
};

TEST(FullWriteTest, ShortAndInterruptedWritesGoOnWhereTheyStopped) {
    struct Case {
        const char* what;
        std::vector<Answer> script;
        std::vector<std::size_t> startedAt;
    };
    const Case cases[] = {
        {"all at once", {}, {0}},
        {"short writes", {{3}, {1}, {4}}, {0, 3, 4, 8}},
        {"interrupted at the start", {{-1, EINTR}, {-1, EINTR}}, {0, 0, 0}},
        {"interrupted between short writes", {{5}, {-1, EINTR}, {2}}, {0, 5, 5, 7}},
    };
    for (const Case& c : cases) {
        ScriptedWrite write{"0123456789ab", c.script};
        EXPECT_TRUE(writeFully(write.bytes.size(), write)) << c.what;
        EXPECT_EQ(write.received, "0123456789ab") << c.what;
        EXPECT_EQ(write.startedAt, c.startedAt) << c.what;
    }
}

TEST(FullWriteTest, AFailureOrAWriteThatTakesNothingEndsItAtOnce) {
    struct Case {
        const char* what;
        std::vector<Answer> script;
        std::string received;
        int error;
    };
    const Case cases[] = {
        {"an error", {{4}, {-1, EIO}}, "0123", EIO},
        {"a full disk after an interruption", {{-1, EINTR}, {-1, ENOSPC}}, "", ENOSPC},
        {"nothing taken", {{2}, {0}}, "01", 0},
    };
    for (const Case& c : cases) {
        ScriptedWrite write{"0123456789ab", c.script};
        errno = 0;
        EXPECT_FALSE(writeFully(write.bytes.size(), write)) << c.what;
        EXPECT_EQ(errno, c.error) << c.what << ": errno says why";
        EXPECT_EQ(write.received, c.received) << c.what;
        EXPECT_EQ(write.calls, c.script.size()) << c.what << ": no call after the failure";
    }
}

TEST(FullWriteTest, NothingToWriteMakesNoCall) {
    ScriptedWrite write{"", {{-1, EIO}}};
    EXPECT_TRUE(writeFully(0, write));
    EXPECT_EQ(write.calls, 0u);
}

TEST(RetryOnInterruptTest, OnlyAnInterruptedCallIsMadeAgain) {
    int calls = 0;
    const auto failsWith = [&](std::vector<int> errors) {
        calls = 0;
        return retryOnInterrupt([&, errors] {
            const std::size_t at = static_cast<std::size_t>(calls++);
            if (at == errors.size()) return 7;
            errno = errors[at];
            return -1;
        });
    };
    EXPECT_EQ(failsWith({EINTR, EINTR}), 7);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(failsWith({EAGAIN, EINTR}), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_EQ(calls, 1);
}

std::atomic<int> signalsCaught{0};
void countSignal(int) { signalsCaught.fetch_add(1, std::memory_order_relaxed); }

// A handler installed without SA_RESTART, as the game's own are, for the life of a test: a
// blocking write it lands in returns early, with EINTR or with part of the bytes written.
class InterruptingSignal {
public:
    InterruptingSignal() {
        struct sigaction action{};
        action.sa_handler = countSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGUSR1, &action, &previous_);
    }
    ~InterruptingSignal() { sigaction(SIGUSR1, &previous_, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

private:
    struct sigaction previous_{};
};

// Far more than a pipe holds, so the write blocks again and again while signals land in it.
TEST(WriteAllTest, EveryByteReachesAPipeThroughSignalsAndShortWrites) {
    const InterruptingSignal handler;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string sent(1 << 20, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 31 % 251);

    std::string received;
    std::thread reader([&] {
        char buffer[1000];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    std::atomic<bool> written{false};
    const pthread_t writer = pthread_self();
    std::thread interrupter([&] {
        while (!written.load()) {
            pthread_kill(writer, SIGUSR1);
            std::this_thread::yield();
        }
    });
    const bool all = writeAll(fds[1], sent);
    written = true;
    interrupter.join();
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_TRUE(all);
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent) << "in order, nothing lost or written twice";
}

TEST(WriteAllTest, AWriteAtAnOffsetLeavesTheFilePositionAlone) {
    const testing::ScratchDirectory scratch;
    const int fd = ::open("file", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(writeAll(fd, "head"));
    const std::string tail = "tail";
    ASSERT_TRUE(writeAllAt(fd, {reinterpret_cast<const std::uint8_t*>(tail.data()), tail.size()}, 8));
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 4);
    char back[12] = {};
    EXPECT_EQ(::pread(fd, back, sizeof back, 0), 12);
    EXPECT_EQ(std::string(back, sizeof back), std::string("head\0\0\0\0tail", 12));
    ::close(fd);
}

TEST(WriteAllTest, ADescriptorThatFailsSaysSo) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    // No reader: the write fails with EPIPE (SIGPIPE ignored for the test's sake).
    struct sigaction ignore{};
    struct sigaction previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    errno = 0;
    EXPECT_FALSE(writeAll(fds[1], "lost"));
    EXPECT_EQ(errno, EPIPE);
    sigaction(SIGPIPE, &previous, nullptr);
    ::close(fds[1]);
    EXPECT_FALSE(writeAll(-1, "x"));
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace tsubahaki::io
