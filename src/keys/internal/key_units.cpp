#include "keys/internal/key_units.h"

#include <string>

#include "keys/internal/ascii_keys.h"
#include "keys/internal/escape_keys.h"
#include "text/control_recogniser.h"
#include "text/cp932.h"
#include "text/utf8.h"

namespace tsubahaki::keys {
namespace {

constexpr std::uint8_t ESC = 0x1B;

std::uint8_t byteAt(std::string_view bytes, std::size_t index) { return static_cast<std::uint8_t>(bytes[index]); }

KeyEvent withAlt(KeyEvent key) {
    key.controlState |= LEFT_ALT_PRESSED;
    return key;
}

}  // namespace

KeyUnits::KeyUnits(KeyDecoder::InputEncoding encoding, const KeyDecoder::Utf8ToCp932& toCp932, bool atEnd,
                   AnswersDue& due, std::vector<KeyEvent>& out)
    : encoding_(encoding), toCp932_(toCp932), atEnd_(atEnd), due_(due), out_(out) {}

std::optional<std::size_t> KeyUnits::decode(std::string_view held) {
    const std::uint8_t first = byteAt(held, 0);
    if (first == ESC) return escape(held);
    if (first < 0x80) return emit(1, asciiKey(first));
    return encoding_ == KeyDecoder::InputEncoding::Cp932 ? cp932(held) : utf8(held);
}

KeyUnits::Used KeyUnits::escape(std::string_view held) {
    if (held.size() == 1) return atEnd_ ? emit(1, asciiKey(ESC)) : std::nullopt;
    const std::uint8_t next = byteAt(held, 1);
    if (next == ESC) return altPrefixed(held);
    if (text::opensControl(next)) return control(held);
    if (next >= 0x80) return emit(1, asciiKey(ESC));  // Esc, then the character on its own
    return emit(2, withAlt(asciiKey(next)));         // Alt sent as an ESC prefix
}

// "ESC ESC [ ..." and "ESC ESC O ..." are Alt plus that sequence's key; before anything else
// the first ESC is the Esc key.
KeyUnits::Used KeyUnits::altPrefixed(std::string_view held) {
    if (held.size() == 2) return atEnd_ ? emit(1, asciiKey(ESC)) : std::nullopt;
    const std::uint8_t third = byteAt(held, 2);
    if (third != '[' && third != 'O') return emit(1, asciiKey(ESC));
    const std::size_t firstNew = out_.size();
    const Used used = escape(held.substr(1));
    if (!used) return std::nullopt;
    for (std::size_t i = firstNew; i < out_.size(); ++i) out_[i].controlState |= LEFT_ALT_PRESSED;
    return *used + 1;
}

// A control cut short is dropped up to the byte that cut it, which is decoded afresh; alone at
// the timeout, "ESC [", "ESC O" or a string control's introducer were Alt and a key.
KeyUnits::Used KeyUnits::control(std::string_view held) {
    const text::ControlExtent extent = text::controlExtent(held);
    if (extent.end == text::ControlExtent::End::CutShort) return extent.length;
    if (extent.end == text::ControlExtent::End::Complete) return completeControl(held.substr(0, extent.length));
    if (held.size() == 2 && atEnd_) return emit(2, withAlt(asciiKey(byteAt(held, 1))));
    return unfinished(held.size());
}

// String controls are answers from the terminal (a lone "ESC \" the end of one whose start was
// lost: Alt+backslash, which sends the same two bytes, is lost with it); so is an X10 mouse
// report "ESC [ M" and its three raw bytes.
KeyUnits::Used KeyUnits::completeControl(std::string_view control) {
    const std::size_t size = control.size();
    const std::uint8_t kind = byteAt(control, 1);
    const char final = static_cast<char>(control.back());
    if (kind == 'O') return emit(size, ss3Key(control.substr(2, size - 3), final));
    if (kind != '[') return size;
    if (byteAt(control, 2) == '[') return emit(size, linuxConsoleKey(final));
    if (byteAt(control, 2) == 'M') return size;
    return csiComplete(control);
}

// A cursor position report in row 1 reads as F3 with modifiers ("ESC [ 1 ; 2 R" is xterm's
// Shift+F3). Reports in other rows are no key anyway; a row-1 report is dropped only while
// one is known to be on its way, so that those keys still work the rest of the time. The
// device attributes, no key either, tell that a round of answers is in.
KeyUnits::Used KeyUnits::csiComplete(std::string_view control) {
    const std::string_view body = control.substr(2, control.size() - 3);
    const char final = control.back();
    if (due_.cursorReports > 0 && isCursorPositionReport(body, final)) {
        --due_.cursorReports;
        return control.size();
    }
    if (due_.fences > 0 && final == 'c' && body.starts_with('?')) --due_.fences;
    return emit(control.size(), csiKey(body, final));
}

// One complete, valid UTF-8 character becomes its code-page-932 bytes; anything invalid is
// dropped up to the byte that breaks it, where decoding starts again.
KeyUnits::Used KeyUnits::utf8(std::string_view held) {
    const text::Utf8Sequence sequence = text::decodeUtf8(held);
    if (sequence.status == text::Utf8Status::Truncated) return unfinished(held.size());
    if (sequence.status == text::Utf8Status::Invalid) return sequence.length;
    emitText(toCp932_ ? toCp932_(held.substr(0, sequence.length)) : std::string("?"));
    return sequence.length;
}

KeyUnits::Used KeyUnits::cp932(std::string_view held) {
    const std::uint8_t lead = byteAt(held, 0);
    if (text::isCp932HalfWidthKana(lead)) {
        emitText(held.substr(0, 1));
        return 1;
    }
    if (!text::isCp932LeadByte(lead)) return 1;
    if (held.size() == 1) return unfinished(1);
    const text::Cp932Character character = text::cp932CharacterAt(held, 0);
    if (character.length == 2) emitText(held.substr(0, 2));
    return character.length;
}

// At the end an unfinished unit is dropped whole.
KeyUnits::Used KeyUnits::unfinished(std::size_t heldSize) const {
    if (atEnd_) return heldSize;
    return std::nullopt;
}

KeyUnits::Used KeyUnits::emit(std::size_t used, std::optional<KeyEvent> key) {
    if (key) out_.push_back(*key);
    return used;
}

void KeyUnits::emitText(std::string_view cp932Bytes) {
    for (char byte : cp932Bytes) out_.push_back(KeyEvent{vk::NONE, static_cast<std::uint8_t>(byte), 0, true});
}

}  // namespace tsubahaki::keys
