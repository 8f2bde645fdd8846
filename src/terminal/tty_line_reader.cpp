#include "terminal/tty_line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "io/full_write.h"
#include "io/interrupted.h"
#include "terminal/emergency_restore.h"
#include "terminal/stop_request.h"

namespace tsubahaki::terminal {

TtyLineReader::TtyLineReader(int inputFd, int echoFd, text::TerminalEncoding encoding, std::size_t maxLineBytes)
    : inputFd_(inputFd), echoFd_(echoFd), editor_(encoding, maxLineBytes) {}

std::optional<std::string> TtyLineReader::readLine() {
    while (lines_.empty() && !ended_) ended_ = !readSome();
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

void TtyLineReader::clear() {
    editor_.clear();
    lines_.clear();
    ended_ = false;
}

// A suspend is let in only inside ppoll, so one that comes at any other moment is seen before
// the next wait and never leaves the prompt missing until the next key; echo is never cut by it.
bool TtyLineReader::readSome() {
    const emergency::HeldSignals held;
    if (emergency::takeResumed()) io::writeAll(echoFd_, editor_.redraw(prompt_));
    pollfd ready{inputFd_, POLLIN, 0};
    const int polled = ::ppoll(&ready, 1, nullptr, &held.previousMask());
    stop::throwIfRequested();
    // A signal that ended the wait is no error: the resume or the stop it told of is looked at.
    if (polled < 0) return io::interrupted(polled);
    if (ready.revents & (POLLERR | POLLNVAL)) return false;
    std::array<char, 256> buffer{};
    const ssize_t n = ::read(inputFd_, buffer.data(), buffer.size());
    // Interrupted or nothing there after all: read again at the next look, after the resume check.
    if (n < 0) return io::interrupted(n) || errno == EAGAIN;
    if (n == 0) return false;  // hung up
    LineEdit edit = editor_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    io::writeAll(echoFd_, edit.echo);
    for (std::string& line : edit.lines) lines_.push_back(std::move(line));
    return !edit.ended;
}

}  // namespace tsubahaki::terminal
