#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "keys/key_decoder.h"
#include "keys/key_event.h"

namespace tsubahaki::keys {

// Splits held input bytes into units (a plain byte, an escape sequence, a multibyte character)
// and appends the key presses of each complete unit.
class KeyUnits {
public:
    // atEnd: no more bytes will come for what is held, so an unfinished unit is settled now.
    // due: the answers asked for and not yet come; a cursor report dropped uses one up, and so
    // do the device attributes that close a round of questions.
    KeyUnits(KeyDecoder::InputEncoding encoding, const KeyDecoder::Utf8ToCp932& toCp932, bool atEnd,
             AnswersDue& due, std::vector<KeyEvent>& out);

    // Decodes the unit at the start of held; returns how many bytes it used (at least one),
    // or empty when the unit is unfinished and more bytes may still come.
    std::optional<std::size_t> decode(std::string_view held);

private:
    using Used = std::optional<std::size_t>;

    Used escape(std::string_view held);
    Used altPrefixed(std::string_view held);
    Used control(std::string_view held);
    Used completeControl(std::string_view control);
    Used csiComplete(std::string_view control);
    Used utf8(std::string_view held);
    Used cp932(std::string_view held);
    Used unfinished(std::size_t heldSize) const;
    Used emit(std::size_t used, std::optional<KeyEvent> key);
    void emitText(std::string_view cp932Bytes);

    KeyDecoder::InputEncoding encoding_;
    const KeyDecoder::Utf8ToCp932& toCp932_;
    bool atEnd_;
    AnswersDue& due_;
    std::vector<KeyEvent>& out_;
};

}  // namespace tsubahaki::keys
