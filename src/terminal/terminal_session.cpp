#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/bounded_write.h"
#include "io/full_write.h"
#include "terminal/emergency_restore.h"

namespace tsubahaki::terminal {

std::unique_ptr<TerminalSession> TerminalSession::open(const char* device, std::string& error) {
    io::FileDescriptor fd(::open(device, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        const int failure = errno;
        error = std::string("cannot open the terminal ") + device + " (" + std::strerror(failure) + ")";
        return nullptr;
    }
    termios original{};
    if (tcgetattr(fd.get(), &original) != 0) {
        const int failure = errno;
        error = std::string("cannot read the mode of the terminal ") + device + " (" + std::strerror(failure) + ")";
        return nullptr;
    }
    return std::unique_ptr<TerminalSession>(new TerminalSession(std::move(fd), original));
}

namespace {

// At the end the display has written out all it had, so the terminal has room for the few bytes
// of the undos; one that takes none of them within this reads nothing, and the game ends rather
// than hang on it.
constexpr int UNDO_WRITE_MS = 1000;

}  // namespace

// The mode goes back at once, not after the output drains (which a terminal that reads nothing
// never lets happen): the game's modes differ from the one found only in how input is read, so
// no byte still queued comes out differently.
TerminalSession::TerminalSession(io::FileDescriptor fd, const termios& original)
    : fd_(std::move(fd)), original_(original) {
    emergency::arm(fd_.get(), original_);
    registerUndo([this](timing::MonotonicInstant) { tcsetattr(fd_.get(), TCSANOW, &original_); });
}

TerminalSession::~TerminalSession() {
    {
        // A suspend between the undos and the disarm would put the game's mode back on resume.
        emergency::HeldSignals held;
        const timing::MonotonicInstant deadline = timing::MonotonicInstant::in(UNDO_WRITE_MS);
        for (auto it = undos_.rbegin(); it != undos_.rend(); ++it) (*it)(deadline);
        // Keys the game never read must not reach the shell: a queued Enter would run them.
        tcflush(fd_.get(), TCIFLUSH);
        emergency::disarm();
    }
}

bool TerminalSession::enterGameMode() {
    termios mode{};
    if (!currentMode(mode)) return false;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    // Enter arrives as CR and Ctrl+S / Ctrl+Q reach the game instead of freezing its output.
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return setMode(mode);
}

bool TerminalSession::enterTypingMode() {
    termios mode = original_;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return setMode(mode);
}

// TCSANOW: the modes differ only in how input is read, so there is no reason to wait for the
// output queued before (a whole frame on a slow terminal) at every key read.
bool TerminalSession::setMode(const termios& mode) {
    if (tcsetattr(fd_.get(), TCSANOW, &mode) != 0) return false;
    emergency::setCurrentMode(mode);
    return true;
}

bool TerminalSession::currentMode(termios& mode) const { return tcgetattr(fd_.get(), &mode) == 0; }

void TerminalSession::sendWithUndo(std::string_view applyBytes, std::string_view undoBytes) {
    io::writeAll(fd_.get(), applyBytes);
    applied_.append(applyBytes);
    undoBytes_.insert(0, undoBytes);
    publishDisplaySequences();
    registerUndo([this, undo = std::string(undoBytes)](timing::MonotonicInstant deadline) {
        io::writeBefore(fd_.get(), undo, deadline);
    });
}

void TerminalSession::sendState(std::string_view bytes) {
    io::writeAll(fd_.get(), bytes);
    state_ = bytes;
    publishDisplaySequences();
}

void TerminalSession::registerUndo(Undo undo) { undos_.push_back(std::move(undo)); }

void TerminalSession::publishDisplaySequences() { emergency::setDisplaySequences(applied_ + state_, undoBytes_); }

}  // namespace tsubahaki::terminal
