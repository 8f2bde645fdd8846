#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "keys/key_decoder.h"
#include "keys/key_event.h"

namespace tsubahaki::keys {

// Bytes that may stand inside a CSI sequence; any other byte cuts the sequence short.
constexpr bool isSequenceByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
// Bytes that end a CSI sequence.
constexpr bool isFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// Splits held input bytes into units (a plain byte, an escape sequence, a multibyte character)
// and appends the key presses of each complete unit.
class KeyUnits {
public:
    // atEnd: no more bytes will come for what is held, so an unfinished unit is settled now.
    // cursorReportsDue: cursor position reports asked for and not yet come; one is used up by
    // each report dropped.
    KeyUnits(KeyDecoder::InputEncoding encoding, const KeyDecoder::Utf8ToCp932& toCp932, bool atEnd,
             int& cursorReportsDue, std::vector<KeyEvent>& out);

    // Decodes the unit at the start of held; returns how many bytes it used (at least one),
    // or empty when the unit is unfinished and more bytes may still come.
    std::optional<std::size_t> decode(std::string_view held);

private:
    using Used = std::optional<std::size_t>;

    Used escape(std::string_view held);
    Used altPrefixed(std::string_view held);
    Used stringControl(std::string_view held);
    Used csi(std::string_view held);
    Used csiComplete(std::string_view held, std::size_t finalIndex);
    Used x10Mouse(std::string_view held);
    Used ss3(std::string_view held);
    Used linuxConsole(std::string_view held);
    Used utf8(std::string_view held);
    Used cp932(std::string_view held);
    Used unfinished(std::size_t heldSize) const;
    Used emit(std::size_t used, std::optional<KeyEvent> key);
    void emitText(std::string_view cp932Bytes);

    KeyDecoder::InputEncoding encoding_;
    const KeyDecoder::Utf8ToCp932& toCp932_;
    bool atEnd_;
    int& cursorReportsDue_;
    std::vector<KeyEvent>& out_;
};

}  // namespace tsubahaki::keys
