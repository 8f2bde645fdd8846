#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_event.h"

namespace tsubahaki::keys {

// Turns the bytes a terminal sends for key presses (plain characters, control bytes and the
// escape sequences of xterm, VTE, kitty, tmux, rxvt and the linux console) into console key
// events. Pure: bytes and times in, events out; it never touches a terminal.
class KeyDecoder {
public:
    // How the terminal encodes characters beyond ASCII.
    enum class InputEncoding { Utf8, Cp932 };
    // Converts one complete UTF-8 character to its code-page-932 bytes ("?" when it has none).
    using Utf8ToCp932 = std::function<std::string(std::string_view)>;

    // A lone ESC is the Esc key once no further byte has followed for this long.
    static constexpr std::int64_t ESC_TIMEOUT_MS = 30;

    explicit KeyDecoder(InputEncoding encoding = InputEncoding::Utf8, Utf8ToCp932 toCp932 = {});

    // Decodes bytes that arrived at nowMs (milliseconds, any monotonic origin); complete key
    // presses are appended to out. Incomplete sequences are kept for the next call.
    void feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs, std::vector<KeyEvent>& out);
    void feed(std::string_view bytes, std::int64_t nowMs, std::vector<KeyEvent>& out);

    // Settles what is still held once its time is up: a lone ESC becomes the Esc key, an
    // unfinished sequence is dropped. Does nothing before deadline().
    void expire(std::int64_t nowMs, std::vector<KeyEvent>& out);

    // When bytes are held back waiting for the rest of a sequence: the time at which expire()
    // settles them. Empty when nothing is held.
    std::optional<std::int64_t> deadline() const;

    // Forgets any partly received sequence.
    void reset();

    // Cursor position reports the terminal was asked for and has not sent yet: that many of the
    // reports still to come are dropped, even those in row 1 that read like F3 with modifiers.
    void expectCursorReports(int count) { cursorReportsDue_ = count; }

private:
    void feedByte(std::uint8_t byte, std::int64_t nowMs, std::vector<KeyEvent>& out);
    // While an overlong sequence is dropped: whether this byte still belongs to it.
    bool swallowedByDiscard(std::uint8_t byte);
    bool swallowedByStringDiscard(std::uint8_t byte);
    // The held sequence is too long for a key: what is left of it is dropped as it comes.
    void startDiscard(std::int64_t nowMs);
    // Decodes the complete units at the front of pending_; atEnd settles an unfinished one too.
    void settle(bool atEnd, std::vector<KeyEvent>& out);

    InputEncoding encoding_;
    Utf8ToCp932 toCp932_;
    std::string pending_;          // bytes of an unfinished sequence or character
    std::int64_t pendingSince_ = 0;
    // Inside an overlong sequence being dropped up to its end: a control sequence ends at its
    // final byte, a string control at BEL or ESC.
    enum class Discard { Nothing, Sequence, String } discarding_ = Discard::Nothing;
    int cursorReportsDue_ = 0;
};

}  // namespace tsubahaki::keys
