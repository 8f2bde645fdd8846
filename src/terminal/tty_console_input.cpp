#include "terminal/tty_console_input.h"

#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <vector>

#include "terminal/blocked_signals.h"
#include "terminal/emergency_restore.h"
#include "terminal/stop_request.h"
#include "terminal/terminal_session.h"
#include "terminal/tty_reader.h"
#include "timing/monotonic_instant.h"

namespace tsubahaki::terminal {

using keys::KeyEvent;

namespace {

// Bytes read from the terminal at one look, at most.
constexpr std::size_t MOST_READ_AT_ONCE = 64 * 1024;

std::int64_t monotonicMs() { return timing::MonotonicInstant::now().ns / 1'000'000; }

}  // namespace

TtyConsoleInput::TtyConsoleInput(TerminalSession* session, keys::KeyDecoder decoder, timing::WaitListener* listener)
    : session_(session), decoder_(std::move(decoder)), listener_(listener) {}

bool TtyConsoleInput::peekEvents(const EventVisitor& visit) {
    if (!session_ || !takeArrivedBytes()) return false;
    for (const KeyEvent& event : queue_) {
        if (visit(event)) break;
    }
    return true;
}

bool TtyConsoleInput::readEvent(KeyEvent& event) {
    if (!session_) return false;
    for (;;) {
        if (!queue_.empty()) {
            event = queue_.front();
            queue_.pop_front();
            return true;
        }
        if (!takeArrivedBytes()) return false;
        if (!queue_.empty()) continue;
        announceKeyWait();
        if (!waitForBytes()) return false;
    }
}

void TtyConsoleInput::announceKeyWait() {
    if (!listener_) return;
    if (keyWaitAnnounced_) listener_->stillWaiting(timing::Wait::Key);
    else listener_->aboutToWait(timing::Wait::Key);
    keyWaitAnnounced_ = true;
}

bool TtyConsoleInput::enterKeyReadMode() {
    keyWaitAnnounced_ = false;
    if (!session_ || !session_->currentMode(savedMode_)) return false;
    termios raw = savedMode_;
    // As the console's mode 0: no echo, no line input, and Ctrl+C arrives as a key.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return session_->setMode(raw);
}

bool TtyConsoleInput::restoreSavedMode() { return session_ && session_->setMode(savedMode_); }

void TtyConsoleInput::takeEarlyInput(std::string_view bytes, keys::AnswersDue due) {
    decoder_.expectAnswers(due);
    std::vector<KeyEvent> decoded;
    decoder_.feed(bytes, monotonicMs(), decoded);
    enqueue(decoded);
}

// A player types nowhere near MOST_QUEUED keys ahead of the game: only a flood (junk pasted, a
// key repeating while nothing reads) reaches it. The newest are dropped, so the queue keeps the
// first presses in the order they came and a key check never looks through more than the cap.
void TtyConsoleInput::enqueue(const std::vector<KeyEvent>& decoded) {
    const std::size_t room = MOST_QUEUED - std::min(MOST_QUEUED, queue_.size());
    const auto taken = static_cast<std::ptrdiff_t>(std::min(room, decoded.size()));
    queue_.insert(queue_.end(), decoded.begin(), decoded.begin() + taken);
}

void TtyConsoleInput::discardQueued() {
    if (!session_) return;
    tcflush(session_->fd(), TCIFLUSH);
    takeArrivedBytes();
    queue_.clear();
    decoder_.reset();
}

bool TtyConsoleInput::takeArrivedBytes() {
    std::vector<KeyEvent> decoded;
    std::array<char, 256> buffer{};
    const TtyReader reader(session_->fd());
    // A terminal that pours bytes without end must not hold a key check: the rest is read at the
    // next look.
    for (std::size_t taken = 0; taken < MOST_READ_AT_ONCE;) {
        const std::optional<std::size_t> n = reader.readArrived(buffer);
        if (!n) return false;  // hung up
        if (*n == 0) break;
        taken += *n;
        decoder_.feed(std::string_view(buffer.data(), *n), monotonicMs(), decoded);
        enqueue(decoded);
        decoded.clear();
    }
    decoder_.expire(monotonicMs(), decoded);
    enqueue(decoded);
    return true;
}

// A resize or a resume that came while the picture was shown (its signal then cut short only
// the frame's write) must not wait for the next key press: the signals that tell of them are held
// from the look at their flags until the wait lets them in.
bool TtyConsoleInput::waitForBytes() {
    const BlockedSignals held(signalsOf({SIGWINCH, SIGTSTP}));
    if (emergency::terminalEventsPending()) return true;
    timespec timeout{};
    const timespec* limit = nullptr;
    if (const auto deadline = decoder_.deadline()) {
        const std::int64_t ms = std::max<std::int64_t>(0, *deadline - monotonicMs());
        timeout = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
        limit = &timeout;
    }
    const TtyReader::Waited waited = TtyReader(session_->fd()).waitForBytes(limit, &held.previousMask());
    if (waited == TtyReader::Waited::Failed) return false;
    stop::throwIfRequested();
    return true;  // bytes, a deadline or a signal: the caller looks again
}

}  // namespace tsubahaki::terminal
