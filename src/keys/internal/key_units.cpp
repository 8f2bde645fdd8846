#include "key_units.h"

#include <string>

#include "ascii_keys.h"
#include "escape_keys.h"
#include "text/cp932.h"
#include "text/utf8.h"

namespace tsubahaki::keys {
namespace {

constexpr std::uint8_t ESC = 0x1B;

std::uint8_t byteAt(std::string_view bytes, std::size_t index) { return static_cast<std::uint8_t>(bytes[index]); }

bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

KeyEvent withAlt(KeyEvent key) {
    key.controlState |= LEFT_ALT_PRESSED;
    return key;
}

// rxvt ends Shift+editing keys with '$', which CSI syntax takes for an intermediate byte;
// after nothing but digits it is the final byte.
bool isRxvtShiftFinal(std::string_view held, std::size_t index) {
    if (byteAt(held, index) != '$' || index == 2) return false;
    for (std::size_t i = 2; i < index; ++i) {
        if (!isDigit(byteAt(held, i))) return false;
    }
    return true;
}

}  // namespace

KeyUnits::KeyUnits(KeyDecoder::InputEncoding encoding, const KeyDecoder::Utf8ToCp932& toCp932, bool atEnd,
                   int& cursorReportsDue, std::vector<KeyEvent>& out)
    : encoding_(encoding), toCp932_(toCp932), atEnd_(atEnd), cursorReportsDue_(cursorReportsDue), out_(out) {}

std::optional<std::size_t> KeyUnits::decode(std::string_view held) {
    const std::uint8_t first = byteAt(held, 0);
    if (first == ESC) return escape(held);
    if (first < 0x80) return emit(1, asciiKey(first));
    return encoding_ == KeyDecoder::InputEncoding::Cp932 ? cp932(held) : utf8(held);
}

KeyUnits::Used KeyUnits::escape(std::string_view held) {
    if (held.size() == 1) return atEnd_ ? emit(1, asciiKey(ESC)) : std::nullopt;
    const std::uint8_t next = byteAt(held, 1);
    if (next == '[') return csi(held);
    if (next == 'O') return ss3(held);
    if (next == ESC) return altPrefixed(held);
    if (isStringControlIntroducer(static_cast<char>(next))) return stringControl(held);
    // A string terminator whose string was cut off or timed out: the end of an answer, no key
    // (Alt+backslash, which sends the same two bytes, is lost with it).
    if (next == STRING_TERMINATOR_FINAL) return 2;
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

// "ESC P|X|]|^|_ ... ST" (or BEL): an answer from the terminal, dropped whole however it is
// split. A control byte other than ESC inside it was typed, so it cuts the string short and is
// a key of its own; so is an ESC that does not start the terminator. Alone at the timeout the
// two bytes were Alt and a key.
KeyUnits::Used KeyUnits::stringControl(std::string_view held) {
    if (held.size() == 2) return atEnd_ ? emit(2, withAlt(asciiKey(byteAt(held, 1)))) : std::nullopt;
    for (std::size_t i = 2; i < held.size(); ++i) {
        const std::uint8_t byte = byteAt(held, i);
        if (byte == BELL) return i + 1;
        if (byte == ESC) {
            if (i + 1 == held.size()) return unfinished(held.size());
            return byteAt(held, i + 1) == STRING_TERMINATOR_FINAL ? i + 2 : i;
        }
        if (byte < 0x20) return i;
    }
    return unfinished(held.size());
}

KeyUnits::Used KeyUnits::csi(std::string_view held) {
    if (held.size() == 2) return atEnd_ ? emit(2, withAlt(asciiKey('['))) : std::nullopt;
    if (byteAt(held, 2) == '[') return linuxConsole(held);
    for (std::size_t i = 2; i < held.size(); ++i) {
        const std::uint8_t byte = byteAt(held, i);
        if (!isSequenceByte(byte)) return i;  // cut short: drop it, the byte is decoded afresh
        if (byte == 'M' && i == 2) return x10Mouse(held);
        if (isFinalByte(byte) || isRxvtShiftFinal(held, i)) return csiComplete(held, i);
    }
    return unfinished(held.size());
}

// A cursor position report in row 1 reads as F3 with modifiers ("ESC [ 1 ; 2 R" is xterm's
// Shift+F3). Reports in other rows are no key anyway; a row-1 report is dropped only while
// one is known to be on its way, so that those keys still work the rest of the time.
KeyUnits::Used KeyUnits::csiComplete(std::string_view held, std::size_t finalIndex) {
    const std::string_view body = held.substr(2, finalIndex - 2);
    const char final = static_cast<char>(byteAt(held, finalIndex));
    if (cursorReportsDue_ > 0 && isCursorPositionReport(body, final)) {
        --cursorReportsDue_;
        return finalIndex + 1;
    }
    return emit(finalIndex + 1, csiKey(body, final));
}

// The X10 mouse report "ESC [ M" carries three raw bytes (32 + button, column, row) after
// its final byte; they are part of the report, not typed characters.
KeyUnits::Used KeyUnits::x10Mouse(std::string_view held) {
    constexpr std::size_t REPORT_SIZE = 6;
    for (std::size_t i = 3; i < REPORT_SIZE; ++i) {
        if (i >= held.size()) return unfinished(held.size());
        if (byteAt(held, i) < 0x20) return i;
    }
    return REPORT_SIZE;
}

KeyUnits::Used KeyUnits::ss3(std::string_view held) {
    if (held.size() == 2) return atEnd_ ? emit(2, withAlt(asciiKey('O'))) : std::nullopt;
    for (std::size_t i = 2; i < held.size(); ++i) {
        const std::uint8_t byte = byteAt(held, i);
        if (!isSequenceByte(byte)) return i;
        if (isDigit(byte) || byte == ';') continue;  // a modifier parameter before the final byte
        return emit(i + 1, ss3Key(held.substr(2, i - 2), static_cast<char>(byte)));
    }
    return unfinished(held.size());
}

KeyUnits::Used KeyUnits::linuxConsole(std::string_view held) {
    if (held.size() == 3) return unfinished(3);
    const std::uint8_t final = byteAt(held, 3);
    if (!isSequenceByte(final)) return 3;
    return emit(4, linuxConsoleKey(static_cast<char>(final)));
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
