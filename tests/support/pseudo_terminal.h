#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace tsubahaki::testing {

// A pseudo-terminal for one test: the device side stands for the player's terminal, the
// controller side is what the terminal emulator would read.
class PseudoTerminal {
public:
    PseudoTerminal() {
        char name[128] = {};
        if (openpty(&controller_, &device_, name, nullptr, nullptr) == 0) name_ = name;
    }
    ~PseudoTerminal() {
        if (controller_ >= 0) ::close(controller_);
        if (device_ >= 0) ::close(device_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool opened() const { return !name_.empty(); }
    const char* deviceName() const { return name_.c_str(); }
    int device() const { return device_; }
    int controller() const { return controller_; }

    termios mode() const {
        termios mode{};
        tcgetattr(device_, &mode);
        return mode;
    }

    // Everything the terminal has been sent so far.
    std::string received() const {
        std::string bytes;
        char buffer[4096];
        pollfd ready{controller_, POLLIN, 0};
        while (poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN)) {
            const ssize_t n = ::read(controller_, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }

private:
    int controller_ = -1;
    int device_ = -1;
    std::string name_;
};

}  // namespace tsubahaki::testing
