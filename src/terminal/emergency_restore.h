#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

#include "terminal/blocked_signals.h"
#include "terminal/signal_actions.h"

namespace tsubahaki::terminal::emergency {

// The process-wide record of how to put the terminal back, kept where a signal handler can
// reach it. Every way out of the game (return, exit, a fatal signal) restores from it; Ctrl+Z
// restores it for the shell and puts the game's state back on resume.

// Remembers the terminal's descriptor and the mode it was found in.
void arm(int fd, const termios& original);

// The mode the game has the terminal in now, put back after a suspend.
void setCurrentMode(const termios& mode);

// Escape sequences the game has sent (applyBytes) and those that undo them (undoBytes); both
// are resent at a suspend and resume. They must fit in a small fixed buffer.
void setDisplaySequences(std::string_view applyBytes, std::string_view undoBytes);

// Puts the terminal back as it was found. When the display changed it, CAN and ST first (they end an
// escape sequence or image that a write cut in two), then the synchronized-update bracket closed, colours
// reset and the undo sequences; then the original mode; then key presses still queued are
// dropped, so none of the game's keys reaches the shell. Never blocks: a terminal that reads
// nothing gets what it takes within a few tens of milliseconds, and the mode goes back at once.
// Safe to call from a signal handler and more than once.
void restore() noexcept;

// Restores, removes the new files not yet in their places (see io::partial_files), then dies of
// sig as if no handler had been installed.
[[noreturn]] void dieOfSignal(int sig) noexcept;

// Forgets the terminal after an orderly restore.
void disarm() noexcept;

// The action of a handler with SA_RESTART: a signal does not cut short a read of standard input
// (the typed name) or a write, while every wait the game makes (poll, ppoll, clock_nanosleep)
// still wakes, since those are never restarted.
struct sigaction restartingAction(void (*handler)(int)) noexcept;

// While it lives: restores on every signal whose default action ends the process (see
// fatalSignals), then dies of the signal; handles SIGTSTP (restore, stop, reapply on resume),
// notes SIGWINCH and ignores SIGPIPE; also restores at exit. When it ends, the actions it found
// are put back.
class Handlers {
public:
    Handlers();

private:
    InstalledSignalActions actions_;
};

// True once after the game came back from a suspend, and after each terminal resize.
bool takeResumed() noexcept;
bool takeResized() noexcept;
// Whether a resume or a resize came that was not taken yet.
bool terminalEventsPending() noexcept;

// How many times the game came back from a suspend: output begun before a suspend is void after
// it, since the restore cancelled it and the shell wrote below it.
unsigned resumeCount() noexcept;

// Holds back the signals whose handlers write to the terminal or stop the game (the fatal ones
// that can come from outside, see outsideSignals, and SIGTSTP) while it lives. They are
// delivered when it ends.
class HeldSignals {
public:
    HeldSignals() noexcept;

    // The signal mask from before, for a wait that lets them in while it waits (ppoll).
    const sigset_t& previousMask() const { return blocked_.previousMask(); }

private:
    BlockedSignals blocked_;
};

}  // namespace tsubahaki::terminal::emergency
