#include "terminal/emergency_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "io/bounded_write.h"
#include "io/partial_files.h"
#include "terminal/blocked_signals.h"
#include "terminal/control_sequences.h"
#include "terminal/fatal_signals.h"

namespace tsubahaki::terminal::emergency {
namespace {

constexpr std::size_t SEQUENCE_CAPACITY = 128;

struct Sequence {
    char bytes[SEQUENCE_CAPACITY];
    std::size_t length;
};

// Flags the handlers set and the game takes: each is taken with one exchange, so a signal that
// lands while it is taken is never cleared unseen. Lock-free, so a handler may touch them.
using SignalFlag = std::atomic<int>;
static_assert(SignalFlag::is_always_lock_free);

// Process-wide by nature: the terminal and its signals belong to the whole process.
struct State {
    SignalFlag armed{0};
    int fd = -1;
    termios original{};
    termios current{};
    Sequence apply{};
    Sequence undo{};
};
State state;
SignalFlag resumed{0};
SignalFlag resized{0};
std::atomic<unsigned> resumes{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

// Cancels a cut escape sequence (CAN, then ST for terminals that keep a cut image command
// open until its string terminator), closes the synchronized-update bracket, resets the colours.
constexpr std::string_view CUT_FRAME_RESET =
    JoinedSequence<CANCEL, STRING_TERMINATOR, END_SYNCHRONIZED_UPDATE, RESET_ATTRIBUTES>::view();

void copySequence(Sequence& target, std::string_view bytes) {
    target.length = std::min(bytes.size(), SEQUENCE_CAPACITY);
    std::memcpy(target.bytes, bytes.data(), target.length);
}

// A terminal that reads nothing (a stalled link, a paused emulator) must not hold a dying or
// stopping game: what the restore writes goes out within this, and the rest is dropped. The
// mode and the input flush that follow never wait, so the whole restore ends well within 100 ms.
constexpr int RESTORE_WRITE_MS = 50;

void writeBytes(const char* bytes, std::size_t length, timing::MonotonicInstant deadline) noexcept {
    io::writeBefore(state.fd, std::string_view(bytes, length), deadline);
}

void writeSequence(const Sequence& sequence, timing::MonotonicInstant deadline = timing::MonotonicInstant::in(RESTORE_WRITE_MS)) noexcept {
    writeBytes(sequence.bytes, sequence.length, deadline);
}

void unblock(int sig) noexcept {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

struct sigaction defaultAction() noexcept {
    struct sigaction fallBack{};
    fallBack.sa_handler = SIG_DFL;
    sigemptyset(&fallBack.sa_mask);
    return fallBack;
}

void onFatalSignal(int sig) { dieOfSignal(sig); }

// Stops as if no handler were installed, then puts back the handler's own action as it was,
// flags and mask included.
void stopAsUnhandled(int sig) noexcept {
    const struct sigaction fallBack = defaultAction();
    struct sigaction own{};
    sigaction(sig, &fallBack, &own);
    unblock(sig);
    raise(sig);
    sigaction(sig, &own, nullptr);
}

void onSuspend(int sig) {
    const int savedErrno = errno;
    restore();
    stopAsUnhandled(sig);
    // Running again: take the terminal back.
    if (state.fd >= 0) {
        tcsetattr(state.fd, TCSANOW, &state.current);
        writeSequence(state.apply);
        state.armed.store(1);
    }
    resumes.fetch_add(1);
    resumed.store(1);
    errno = savedErrno;
}

void onResize(int) { resized.store(1); }

void restoreAtExit() { restore(); }

}  // namespace

void arm(int fd, const termios& original) {
    const BlockedSignals block(everySignal());  // the handlers never see a half-written record
    state.fd = fd;
    state.original = original;
    state.current = original;
    state.apply.length = 0;
    state.undo.length = 0;
    state.armed.store(1);
}

void setCurrentMode(const termios& mode) {
    const BlockedSignals block(everySignal());  // the handlers never see a half-written record
    state.current = mode;
}

void setDisplaySequences(std::string_view applyBytes, std::string_view undoBytes) {
    const BlockedSignals block(everySignal());  // the handlers never see a half-written record
    copySequence(state.apply, applyBytes);
    copySequence(state.undo, undoBytes);
}

void restore() noexcept {
    if (state.fd < 0 || state.armed.exchange(0) == 0) return;
    const int savedErrno = errno;
    const timing::MonotonicInstant deadline = timing::MonotonicInstant::in(RESTORE_WRITE_MS);
    if (state.undo.length > 0) writeBytes(CUT_FRAME_RESET.data(), CUT_FRAME_RESET.size(), deadline);
    writeSequence(state.undo, deadline);
    // At once, not after the output drains, which a terminal that reads nothing never lets
    // happen: the game's modes differ from the one found only in how input is read, so no byte
    // still queued comes out differently.
    tcsetattr(state.fd, TCSANOW, &state.original);
    tcflush(state.fd, TCIFLUSH);
    errno = savedErrno;
}

void dieOfSignal(int sig) noexcept {
    restore();
    io::partial_files::removeAll();
    const struct sigaction fallBack = defaultAction();
    sigaction(sig, &fallBack, nullptr);
    unblock(sig);
    raise(sig);
    _exit(128 + sig);  // a signal whose default is not to die still ends the game
}

void disarm() noexcept {
    const BlockedSignals block(everySignal());  // the handlers never see a half-written record
    state.armed.store(0);
    state.fd = -1;
}

struct sigaction restartingAction(void (*handler)(int)) noexcept {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return action;
}

Handlers::Handlers() {
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        std::atexit(restoreAtExit);
        atExitRegistered = true;
    }
    for (int sig : fatalSignals()) actions_.install(sig, restartingAction(onFatalSignal));
    actions_.install(SIGTSTP, restartingAction(onSuspend));
    actions_.install(SIGWINCH, restartingAction(onResize));
    // Output to a closed pipe fails quietly instead of killing the game mid-frame.
    struct sigaction ignore = defaultAction();
    ignore.sa_handler = SIG_IGN;
    actions_.install(SIGPIPE, ignore);
}

bool takeResumed() noexcept { return resumed.exchange(0) != 0; }

unsigned resumeCount() noexcept { return resumes.load(); }

namespace {

sigset_t heldSignals() noexcept {
    sigset_t held = signalsOf({SIGTSTP});
    for (int sig : outsideSignals()) sigaddset(&held, sig);
    return held;
}

}  // namespace

HeldSignals::HeldSignals() noexcept : blocked_(heldSignals()) {}

bool terminalEventsPending() noexcept { return resumed.load() != 0 || resized.load() != 0; }

bool takeResized() noexcept { return resized.exchange(0) != 0; }

}  // namespace tsubahaki::terminal::emergency
