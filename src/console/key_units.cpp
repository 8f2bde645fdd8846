#include "console/key_units.h"

#include <string>
#include <utility>

#include "console/ascii_keys.h"
#include "console/escape_sequences.h"

namespace tsubahaki::console {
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

// Length of the UTF-8 character a lead byte starts; 0 for bytes that start none (continuation
// bytes, the overlong leads C0 C1, and leads past U+10FFFF).
std::size_t utf8Length(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The second byte's range is narrower after some leads: that rules out overlong forms,
// surrogates and codepoints past U+10FFFF.
bool isUtf8Continuation(std::uint8_t lead, std::size_t index, std::uint8_t byte) {
    std::pair<std::uint8_t, std::uint8_t> range{0x80, 0xBF};
    if (index == 1) {
        if (lead == 0xE0) range = {0xA0, 0xBF};
        if (lead == 0xED) range = {0x80, 0x9F};
        if (lead == 0xF0) range = {0x90, 0xBF};
        if (lead == 0xF4) range = {0x80, 0x8F};
    }
    return byte >= range.first && byte <= range.second;
}

bool isCp932Single(std::uint8_t byte) { return byte >= 0xA1 && byte <= 0xDF; }
bool isCp932Lead(std::uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool isCp932Trail(std::uint8_t byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

}  // namespace

KeyUnits::KeyUnits(KeyDecoder::InputEncoding encoding, const KeyDecoder::Utf8ToCp932& toCp932, bool atEnd,
                   std::vector<KeyEvent>& out)
    : encoding_(encoding), toCp932_(toCp932), atEnd_(atEnd), out_(out) {}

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

KeyUnits::Used KeyUnits::csi(std::string_view held) {
    if (held.size() == 2) return atEnd_ ? emit(2, withAlt(asciiKey('['))) : std::nullopt;
    if (byteAt(held, 2) == '[') return linuxConsole(held);
    for (std::size_t i = 2; i < held.size(); ++i) {
        const std::uint8_t byte = byteAt(held, i);
        if (!isSequenceByte(byte)) return i;  // cut short: drop it, the byte is decoded afresh
        if (byte == 'M' && i == 2) return x10Mouse(held);
        if (isFinalByte(byte) || isRxvtShiftFinal(held, i)) {
            return emit(i + 1, csiKey(held.substr(2, i - 2), static_cast<char>(byte)));
        }
    }
    return unfinished(held.size());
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
    const std::uint8_t lead = byteAt(held, 0);
    const std::size_t length = utf8Length(lead);
    if (length == 0) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= held.size()) return unfinished(held.size());
        if (!isUtf8Continuation(lead, i, byteAt(held, i))) return i;
    }
    const std::string_view character = held.substr(0, length);
    emitText(toCp932_ ? toCp932_(character) : std::string("?"));
    return length;
}

KeyUnits::Used KeyUnits::cp932(std::string_view held) {
    const std::uint8_t lead = byteAt(held, 0);
    if (isCp932Single(lead)) {
        emitText(held.substr(0, 1));
        return 1;
    }
    if (!isCp932Lead(lead)) return 1;
    if (held.size() == 1) return unfinished(1);
    if (!isCp932Trail(byteAt(held, 1))) return 1;
    emitText(held.substr(0, 2));
    return 2;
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

}  // namespace tsubahaki::console
