#include "terminal/tty_line_reader.h"

#include <array>

#include "io/full_write.h"
#include "terminal/emergency_restore.h"
#include "terminal/stop_request.h"

namespace tsubahaki::terminal {

TtyLineReader::TtyLineReader(int inputFd, int echoFd, text::TerminalEncoding encoding, std::size_t maxLineBytes)
    : input_(inputFd), echoFd_(echoFd), editor_(encoding, maxLineBytes) {}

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
    const TtyReader::Waited waited = input_.waitForBytes(nullptr, &held.previousMask());
    stop::throwIfRequested();
    // A signal that ended the wait is no error: the resume or the stop it told of is looked at.
    if (waited == TtyReader::Waited::Interrupted) return true;
    if (waited != TtyReader::Waited::Ready) return false;
    std::array<char, 256> buffer{};
    const std::optional<std::size_t> n = input_.readArrived(buffer);
    if (!n) return false;  // hung up
    // Nothing there after all: read again at the next look, after the resume check.
    if (*n == 0) return true;
    LineEdit edit = editor_.feed(std::string_view(buffer.data(), *n));
    io::writeAll(echoFd_, edit.echo);
    for (std::string& line : edit.lines) lines_.push_back(std::move(line));
    return !edit.ended;
}

}  // namespace tsubahaki::terminal
