#include "console/key_units.h"

#include <string>

#include "console/ascii_keys.h"
#include "console/cp932.h"
#include "console/escape_sequences.h"
#include "console/utf8.h"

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
    const Utf8Sequence sequence = decodeUtf8(held);
    if (sequence.status == Utf8Status::Truncated) return unfinished(held.size());
    if (sequence.status == Utf8Status::Invalid) return sequence.length;
    emitText(toCp932_ ? toCp932_(held.substr(0, sequence.length)) : std::string("?"));
    return sequence.length;
}

KeyUnits::Used KeyUnits::cp932(std::string_view held) {
    const std::uint8_t lead = byteAt(held, 0);
    if (isCp932HalfWidthKana(lead)) {
        emitText(held.substr(0, 1));
        return 1;
    }
    if (!isCp932LeadByte(lead)) return 1;
    if (held.size() == 1) return unfinished(1);
    const Cp932Character character = cp932CharacterAt(held, 0);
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

}  // namespace tsubahaki::console
