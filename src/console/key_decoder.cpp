#include "console/key_decoder.h"

#include <utility>

#include "console/key_units.h"

namespace tsubahaki::console {
namespace {

// Longer CSI sequences are no key press (at most a long report); they are thrown away unbuffered.
constexpr std::size_t LONGEST_SEQUENCE = 32;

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
    discarding_ = false;
    settle(true, out);
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
    if (pending_.empty() && !discarding_) return std::nullopt;
    return pendingSince_ + ESC_TIMEOUT_MS;
}

void KeyDecoder::reset() {
    pending_.clear();
    discarding_ = false;
}

void KeyDecoder::feedByte(std::uint8_t byte, std::int64_t nowMs, std::vector<KeyEvent>& out) {
    if (discarding_ && swallowedByDiscard(byte)) return;
    pending_.push_back(static_cast<char>(byte));
    settle(false, out);
    // What stays held is a tail of pending_; a single held byte is the one that just came.
    if (pending_.size() == 1) pendingSince_ = nowMs;
    if (pending_.size() >= LONGEST_SEQUENCE) {
        pending_.clear();
        discarding_ = true;
    }
}

bool KeyDecoder::swallowedByDiscard(std::uint8_t byte) {
    if (!isSequenceByte(byte)) {
        discarding_ = false;  // a control byte cuts the sequence short and is a key of its own
        return false;
    }
    if (isFinalByte(byte)) discarding_ = false;
    return true;
}

void KeyDecoder::settle(bool atEnd, std::vector<KeyEvent>& out) {
    KeyUnits units(encoding_, toCp932_, atEnd, out);
    std::size_t start = 0;
    while (start < pending_.size()) {
        const std::optional<std::size_t> used = units.decode(std::string_view(pending_).substr(start));
        if (!used) break;
        start += *used;
    }
    pending_.erase(0, start);
}

}  // namespace tsubahaki::console
