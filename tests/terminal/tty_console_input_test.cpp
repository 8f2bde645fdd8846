#include "terminal/tty_console_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "keys/keyboard.h"
#include "terminal/terminal_session.h"

namespace tsubahaki::terminal {
namespace {

using keys::KeyDecoder;
using keys::Keyboard;

// A pseudo-terminal the test types into from its far side, as a terminal emulator would.
class TypedTerminal {
public:
    TypedTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        EXPECT_GE(master_, 0);
        EXPECT_EQ(grantpt(master_), 0);
        EXPECT_EQ(unlockpt(master_), 0);
    }
    ~TypedTerminal() { ::close(master_); }
    std::string devicePath() const { return ptsname(master_); }
    // Waits while the terminal's input queue is full, as a typist's terminal does.
    void type(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(master_, bytes.data(), std::min<std::size_t>(bytes.size(), 4096));
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

private:
    int master_;
};

// "wasd", then Up: five key presses in seven bytes, over and over.
std::string burstOfKeys(std::size_t size) {
    std::string burst;
    while (burst.size() < size) burst += "wasd\x1b[A";
    return burst;
}

TEST(TtyConsoleInputTest, AMegabyteBurstOfKeysKeepsTheFirstPressesUpToTheCapAndTheKeyboardAnswersRight) {
    TypedTerminal terminal;
    std::string error;
    const std::unique_ptr<terminal::TerminalSession> session =
        terminal::TerminalSession::open(terminal.devicePath().c_str(), error);
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->enterGameMode());
    TtyConsoleInput input(session.get(), KeyDecoder(KeyDecoder::InputEncoding::Utf8));
    Keyboard keyboard(input);

    std::atomic<bool> typed = false;
    std::thread typist([&] {
        terminal.type(burstOfKeys(1u << 20));
        typed = true;
    });
    std::size_t mostQueued = 0;
    while (!typed) {
        keyboard.keyPressed();  // a key check reads what has arrived
        mostQueued = std::max(mostQueued, input.queued());
    }
    typist.join();
    EXPECT_EQ(keyboard.keyPressed(), 1);
    EXPECT_LE(mostQueued, TtyConsoleInput::MOST_QUEUED);
    EXPECT_EQ(input.queued(), TtyConsoleInput::MOST_QUEUED) << "a burst this large fills the queue";

    // The first presses, in the order they came; Up gives 0 then 72.
    for (int round = 0; round < 3; ++round) {
        for (const int code : {int{'w'}, int{'a'}, int{'s'}, int{'d'}, 0, 72}) {
            EXPECT_EQ(keyboard.readKey(), code) << "round " << round;
        }
    }
    EXPECT_EQ(input.queued(), TtyConsoleInput::MOST_QUEUED - 15);
    input.discardQueued();
    EXPECT_EQ(input.queued(), 0u);
    EXPECT_EQ(keyboard.keyPressed(), 0);
}

}  // namespace
}  // namespace tsubahaki::terminal
