#include "keys/key_decoder.h"

#include <utility>

#include "internal/escape_keys.h"
#include "internal/key_units.h"

namespace tsubahaki::keys {
namespace {

// Longer sequences are no key press (at most a long report or string control); they are thrown
// away unbuffered.
constexpr std::size_t LONGEST_SEQUENCE = 32;
constexpr char ESC = '\x1b';

bool holdsStringControl(std::string_view held) {
    return held.size() >= 2 && held[0] == ESC && isStringControlIntroducer(held[1]);
}

}  // namespace

KeyDecoder::KeyDecoder(InputEncoding encoding, Utf8ToCp932 toCp932)
    : encoding_(encoding), toCp932_(std::move(toCp932)) {}

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs, std::vector<KeyEvent>& out) {
    // Bytes that come after the timeout start afresh: a slow "ESC", "w" is Esc then w.
    expire(nowMs, out);
    for (std::uint8_t byte : bytes) feedByte(byte, nowMs, out);
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs, std::vector<KeyEvent>& out) {
    feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), nowMs, out);
}

void KeyDecoder::expire(std::int64_t nowMs, std::vector<KeyEvent>& out) {
    const std::optional<std::int64_t> due = deadline();
    if (!due || nowMs < *due) return;
    discarding_ = Discard::Nothing;
    settle(true, out);
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
    if (pending_.empty() && discarding_ == Discard::Nothing) return std::nullopt;
    return pendingSince_ + ESC_TIMEOUT_MS;
}

void KeyDecoder::reset() {
    pending_.clear();
    discarding_ = Discard::Nothing;
}

void KeyDecoder::feedByte(std::uint8_t byte, std::int64_t nowMs, std::vector<KeyEvent>& out) {
    if (swallowedByDiscard(byte)) return;
    pending_.push_back(static_cast<char>(byte));
    settle(false, out);
    // What stays held is a tail of pending_; a single held byte is the one that just came.
    if (pending_.size() == 1) pendingSince_ = nowMs;
    if (pending_.size() >= LONGEST_SEQUENCE) startDiscard(nowMs);
}

void KeyDecoder::startDiscard(std::int64_t nowMs) {
    if (!holdsStringControl(pending_)) {
        discarding_ = Discard::Sequence;
        pending_.clear();
        return;
    }
    // An ESC at the end ends the string either way; held, it takes the terminator's "\" along.
    if (pending_.back() == ESC) {
        pending_.assign(1, ESC);
        pendingSince_ = nowMs;
        return;
    }
    discarding_ = Discard::String;
    pending_.clear();
}

bool KeyDecoder::swallowedByDiscard(std::uint8_t byte) {
    if (discarding_ == Discard::Nothing) return false;
    if (discarding_ == Discard::String) return swallowedByStringDiscard(byte);
    if (!isSequenceByte(byte)) {
        discarding_ = Discard::Nothing;  // a control byte cuts the sequence short and is a key of its own
        return false;
    }
    if (isFinalByte(byte)) discarding_ = Discard::Nothing;
    return true;
}

// A string control goes on up to BEL, or up to ESC, which is decoded afresh: as the string
// terminator it is then dropped too. Any other control byte was typed and is a key.
bool KeyDecoder::swallowedByStringDiscard(std::uint8_t byte) {
    if (byte >= 0x20) return true;
    discarding_ = Discard::Nothing;
    return byte == static_cast<std::uint8_t>(BELL);
}

void KeyDecoder::settle(bool atEnd, std::vector<KeyEvent>& out) {
    KeyUnits units(encoding_, toCp932_, atEnd, cursorReportsDue_, out);
    std::size_t start = 0;
    while (start < pending_.size()) {
        const std::optional<std::size_t> used = units.decode(std::string_view(pending_).substr(start));
        if (!used) break;
        start += *used;
    }
    pending_.erase(0, start);
}

}  // namespace tsubahaki::keys
