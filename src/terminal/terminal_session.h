#pragma once

#include <termios.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/bounded_write.h"
#include "io/file_descriptor.h"
#include "terminal/terminal_changes.h"

namespace tsubahaki::terminal {

// The game's hold on its terminal (/dev/tty). Every change it makes registers its undo, and the
// undos run in reverse order when the session ends; the same record serves the signal-safe
// restore, so the terminal is left as it was found whichever way the game ends.
class TerminalSession final : public TerminalChanges {
public:
    // Opens /dev/tty; empty when the process has no terminal, and error then says why, as one line
    // for the player.
    static std::unique_ptr<TerminalSession> open(std::string& error) { return open("/dev/tty", error); }
    // The same on another terminal device, where a test gives one.
    static std::unique_ptr<TerminalSession> open(const char* device, std::string& error);

    ~TerminalSession() override;
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    int fd() const { return fd_.get(); }

    // The game's mode: no echo and no line input, so presses queue without Enter and never print
    // over the picture; signal keys and output processing stay as they were.
    bool enterGameMode();
    // The mode the terminal was found in: line input and echo, for typing a line.
    bool enterOriginalMode() { return setMode(original_); }
    // For a line the game edits itself (see LineEditor): the mode it was found in, without echo
    // and line input, so typed characters reach the game one by one and are kept by it; signal
    // keys stay as they were, so Ctrl+C and Ctrl+Z act as the terminal's keys.
    bool enterTypingMode();

    // Changes the mode and records it as the one to put back after a suspend.
    bool setMode(const termios& mode);
    bool currentMode(termios& mode) const;

    // Sends applyBytes now and undoBytes when the session ends (cursor visibility, colours...).
    void sendWithUndo(std::string_view applyBytes, std::string_view undoBytes) override;
    void sendState(std::string_view bytes) override;

private:
    TerminalSession(io::FileDescriptor fd, const termios& original);

    // Puts back one change; its writes give up at the deadline shared by all the undos.
    using Undo = std::function<void(timing::MonotonicInstant)>;
    void registerUndo(Undo undo);
    void publishDisplaySequences();

    io::FileDescriptor fd_;
    termios original_;
    std::vector<Undo> undos_;
    std::string applied_;  // everything sent with an undo, oldest first
    std::string undoBytes_;  // their undos, newest first
    std::string state_;  // sent after applied_ on a resume
};

}  // namespace tsubahaki::terminal
