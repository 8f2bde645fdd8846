#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_event.h"
#include "text/control_recogniser.h"

namespace tsubahaki::keys {

// Answers the terminal was asked for and has not sent yet.
struct AnswersDue {
    int cursorReports = 0;  // cursor position reports
    int fences = 0;         // device attributes, each closing a round of questions

    bool any() const { return cursorReports > 0 || fences > 0; }
};

// Turns the bytes a terminal sends for key presses (plain characters, control bytes and the
// escape sequences of xterm, VTE, kitty, tmux, rxvt and the linux console) into console key
// events. Pure: bytes and times in, events out; it never touches a terminal.
class KeyDecoder {
public:
    // How the terminal encodes characters beyond ASCII.
    enum class InputEncoding { Utf8, Cp932 };
    // Converts one complete UTF-8 character to its code-page-932 bytes ("?" when it has none).
    using Utf8ToCp932 = std::function<std::string(std::string_view)>;

    // A lone ESC is the Esc key once no further byte has followed for this long (while no answer
    // is due).
    static constexpr std::int64_t ESC_TIMEOUT_MS = 30;
    // While answers are due, what starts like one (an ESC alone, or "ESC [" and parameters that
    // may become a report) waits this long for each next byte: over a slow link an answer comes in pieces far more
    // than 30 ms apart, and a piece taken for keys would play on by itself. A string control is
    // an answer at any time: once its start is in, it is dropped up to its terminator however
    // late that comes.
    static constexpr std::int64_t ANSWER_TIMEOUT_MS = 1000;

    explicit KeyDecoder(InputEncoding encoding = InputEncoding::Utf8, Utf8ToCp932 toCp932 = {});

    // Decodes bytes that arrived at nowMs (milliseconds, any monotonic origin); complete key
    // presses are appended to out. Incomplete sequences are kept for the next call.
    void feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs, std::vector<KeyEvent>& out);
    void feed(std::string_view bytes, std::int64_t nowMs, std::vector<KeyEvent>& out);

    // Settles what is still held once its time is up: a lone ESC becomes the Esc key, an
    // unfinished sequence is dropped. Does nothing before deadline().
    void expire(std::int64_t nowMs, std::vector<KeyEvent>& out);

    // When bytes are held back waiting for the rest of a sequence: the time at which expire()
    // settles them. Empty when nothing is held, and inside a string control, which is dropped up
    // to its terminator however late that comes.
    std::optional<std::int64_t> deadline() const;

    // Nothing is held nor being dropped: the next byte is decoded afresh.
    bool idle() const { return pending_.empty() && !dropping_; }

    // Forgets any partly received sequence.
    void reset();

    // Cursor position reports the terminal was asked for and has not sent yet: that many of the
    // reports still to come are dropped, even those in row 1 that read like F3 with modifiers.
    void expectCursorReports(int count) { due_.cursorReports = count; }
    // Rounds of questions whose closing device attributes have not come yet: until they come,
    // what starts like an answer waits ANSWER_TIMEOUT_MS for its end.
    void expectAnswerRounds(int count) { due_.fences = count; }
    // Both at once, as the terminal's answers left them.
    void expectAnswers(AnswersDue due) { due_ = due; }

private:
    void feedByte(std::uint8_t byte, std::int64_t nowMs, std::vector<KeyEvent>& out);
    // While a control is dropped as it comes: whether this byte still belongs to it.
    bool swallowedByDrop(std::uint8_t byte, std::int64_t nowMs);
    // What is held is no key (too long for one, or a string control): the rest of it is dropped
    // as it comes, unbuffered.
    void startDrop(std::int64_t nowMs);
    bool holdsAnswerStart() const;
    // Decodes the complete units at the front of pending_; atEnd settles an unfinished one too.
    void settle(bool atEnd, std::vector<KeyEvent>& out);

    InputEncoding encoding_;
    Utf8ToCp932 toCp932_;
    std::string pending_;          // bytes of an unfinished sequence or character
    std::int64_t pendingSince_ = 0;
    std::int64_t lastHeldAt_ = 0;  // when the last byte held came
    // Inside a control being dropped up to its end, and how long it may take: a string control
    // has no deadline, the ESC inside one waits for its terminator's backslash.
    std::optional<text::ControlRecogniser> dropping_;
    std::optional<std::int64_t> dropDeadline_;
    AnswersDue due_;
};

}  // namespace tsubahaki::keys
