#include "terminal/tty_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <string>

namespace tsubahaki::terminal {
namespace {

// A pseudo-terminal in a mode without line input, typed into from its far side.
class TypedTerminal {
public:
    TypedTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        EXPECT_GE(master_, 0);
        EXPECT_EQ(grantpt(master_), 0);
        EXPECT_EQ(unlockpt(master_), 0);
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave_, 0);
        termios mode{};
        EXPECT_EQ(tcgetattr(slave_, &mode), 0);
        cfmakeraw(&mode);
        EXPECT_EQ(tcsetattr(slave_, TCSANOW, &mode), 0);
    }
    ~TypedTerminal() {
        hangUp();
        ::close(slave_);
    }
    int fd() const { return slave_; }
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void hangUp() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_;
    int slave_ = -1;
};

constexpr timespec NO_TIME{0, 0};
constexpr timespec LONG_ENOUGH{60, 0};  // ends at once when bytes are there; never reached

TEST(TtyReaderTest, NothingTypedIsNoBytesAndAWaitThatTimesOut) {
    TypedTerminal terminal;
    const TtyReader reader(terminal.fd());
    std::array<char, 16> buffer{};
    EXPECT_EQ(reader.readArrived(buffer), std::optional<std::size_t>(0));
    EXPECT_EQ(reader.waitForBytes(&NO_TIME, nullptr), TtyReader::Waited::TimedOut);
}

TEST(TtyReaderTest, TypedBytesEndTheWaitAndAreReadUpToTheBuffersSize) {
    TypedTerminal terminal;
    const TtyReader reader(terminal.fd());
    terminal.type("wasd\x1b[A");
    EXPECT_EQ(reader.waitForBytes(&LONG_ENOUGH, nullptr), TtyReader::Waited::Ready);
    std::array<char, 4> small{};
    ASSERT_EQ(reader.readArrived(small), std::optional<std::size_t>(4));
    EXPECT_EQ(std::string(small.data(), 4), "wasd");
    std::array<char, 16> rest{};
    ASSERT_EQ(reader.readArrived(rest), std::optional<std::size_t>(3));
    EXPECT_EQ(std::string(rest.data(), 3), "\x1b[A");
    EXPECT_EQ(reader.readArrived(rest), std::optional<std::size_t>(0));
}

TEST(TtyReaderTest, AHungUpTerminalEndsTheWaitAndReadsAsGone) {
    TypedTerminal terminal;
    const TtyReader reader(terminal.fd());
    terminal.hangUp();
    EXPECT_EQ(reader.waitForBytes(&LONG_ENOUGH, nullptr), TtyReader::Waited::Ready);
    std::array<char, 16> buffer{};
    EXPECT_EQ(reader.readArrived(buffer), std::nullopt);
}

}  // namespace
}  // namespace tsubahaki::terminal
