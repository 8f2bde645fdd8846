#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <termios.h>

#include "keys/console_input.h"
#include "keys/key_decoder.h"
#include "timing/wait_listener.h"

namespace tsubahaki::terminal {

class TerminalSession;

// The console input device on a terminal: bytes from /dev/tty go through the key decoder into
// a queue of key events. Without a terminal it behaves as a console that cannot be used.
class TtyConsoleInput final : public keys::ConsoleInput {
public:
    TtyConsoleInput(TerminalSession* session, keys::KeyDecoder decoder, timing::WaitListener* listener = nullptr);

    // Past this many events the queue takes no more (see enqueue).
    static constexpr std::size_t MOST_QUEUED = 4096;

    bool peekEvents(const ConsoleInput::EventVisitor& visit) override;
    bool readEvent(keys::KeyEvent& event) override;
    bool enterKeyReadMode() override;
    bool restoreSavedMode() override;

    // What came before this input existed, while the display asked the terminal about itself:
    // the bytes that were no answer (keys typed meanwhile), decoded before anything read later;
    // and the answers asked for then that have not come yet. A cursor position report still due
    // is dropped when it comes, never taken for a key; while a round of questions is not all in,
    // an answer's pieces wait for each other until its device attributes come (see KeyDecoder).
    void takeEarlyInput(std::string_view bytes, keys::AnswersDue due);

    // Drops every key press queued so far, decoded or not yet read.
    void discardQueued();

    void setWaitListener(timing::WaitListener* listener) { listener_ = listener; }

    // Events decoded and not yet read.
    std::size_t queued() const { return queue_.size(); }

private:
    // Reads the bytes that have arrived, up to a limit, without waiting. False when the terminal
    // is gone.
    bool takeArrivedBytes();
    // Queues decoded events while there is room.
    void enqueue(const std::vector<keys::KeyEvent>& decoded);
    // Waits for bytes or for the decoder's deadline. False when the terminal is gone.
    bool waitForBytes();
    // Tells the listener the game waits for a key: a new wait the first time in a key read,
    // the same one on each wake-up after.
    void announceKeyWait();

    TerminalSession* session_;
    keys::KeyDecoder decoder_;
    timing::WaitListener* listener_;
    std::deque<keys::KeyEvent> queue_;
    termios savedMode_{};
    // A key read (from enterKeyReadMode on) is one wait, however often it wakes before a key
    // comes or reads events that make none.
    bool keyWaitAnnounced_ = false;
};

}  // namespace tsubahaki::terminal
