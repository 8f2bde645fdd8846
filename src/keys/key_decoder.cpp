#include "keys/key_decoder.h"

#include <utility>

#include "keys/internal/escape_keys.h"
#include "keys/internal/key_units.h"

namespace tsubahaki::keys {
namespace {

// Longer sequences are no key press (at most a long report); the rest of one is thrown away
// unbuffered. The longest device attributes answer, some forty bytes, is still held whole.
constexpr std::size_t LONGEST_SEQUENCE = 64;
constexpr char ESC = '\x1b';

bool holdsStringControl(std::string_view held) {
    return held.size() >= 2 && held[0] == ESC && text::isStringControlIntroducer(held[1]);
}

// An ESC alone, as every answer begins, or "ESC [" and parameters, as each answer in CSI form
// does: a cursor report, the device attributes, a mode report. While answers are due, an ESC the
// line brings apart from the rest of its answer must not turn into the Esc key, and the letters
// after it into keys of their own; the Esc key pressed then waits a second, at a greeting.
bool isAnswerStart(std::string_view held) {
    if (held.size() == 1) return held[0] == ESC;
    if (held.size() < 2 || held[0] != ESC || held[1] != '[') return false;
    return held.find_first_not_of("0123456789;?$", 2) == std::string_view::npos;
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
    dropping_.reset();
    settle(true, out);
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
    if (dropping_) return dropDeadline_;
    if (pending_.empty()) return std::nullopt;
    // An answer trickled over a slow line keeps coming: each byte gives the next its time.
    if (due_.any() && holdsAnswerStart()) return lastHeldAt_ + ANSWER_TIMEOUT_MS;
    return pendingSince_ + ESC_TIMEOUT_MS;
}

void KeyDecoder::reset() {
    pending_.clear();
    dropping_.reset();
}

bool KeyDecoder::holdsAnswerStart() const { return isAnswerStart(pending_); }

// A string control's introducer alone may still be Alt and a key, unless an answer is due;
// with anything after it, it is a string control.
void KeyDecoder::feedByte(std::uint8_t byte, std::int64_t nowMs, std::vector<KeyEvent>& out) {
    if (swallowedByDrop(byte, nowMs)) return;
    pending_.push_back(static_cast<char>(byte));
    settle(false, out);
    // What stays held is a tail of pending_; a single held byte is the one that just came.
    if (pending_.size() == 1) pendingSince_ = nowMs;
    lastHeldAt_ = nowMs;
    const bool stringStarted = holdsStringControl(pending_) && (pending_.size() > 2 || due_.any());
    if (stringStarted || pending_.size() >= LONGEST_SEQUENCE) startDrop(nowMs);
}

// The recogniser follows what is held from its ESC (past an Alt prefix's); a string control waits
// for its end without a deadline, the rest of an overlong sequence gets the time it had.
void KeyDecoder::startDrop(std::int64_t nowMs) {
    const std::optional<std::int64_t> sequenceDeadline = deadline();
    const std::size_t start = pending_[1] == ESC ? 1 : 0;
    text::ControlRecogniser& recogniser = dropping_.emplace();
    for (std::size_t i = start + 1; i < pending_.size(); ++i) recogniser.take(static_cast<std::uint8_t>(pending_[i]));
    dropDeadline_ = sequenceDeadline;
    if (recogniser.inString()) dropDeadline_.reset();
    if (recogniser.atStringEscape()) dropDeadline_ = nowMs + ANSWER_TIMEOUT_MS;
    pending_.clear();
}

// An ESC inside a string control waits for the terminator's backslash; when something else
// follows, the string ended there and the ESC starts afresh (ESC w is Alt+w).
bool KeyDecoder::swallowedByDrop(std::uint8_t byte, std::int64_t nowMs) {
    if (!dropping_) return false;
    switch (dropping_->take(byte)) {
        case text::ControlRecogniser::Step::Inside:
            if (dropping_->atStringEscape()) dropDeadline_ = nowMs + ANSWER_TIMEOUT_MS;
            return true;
        case text::ControlRecogniser::Step::Ended: dropping_.reset(); return true;
        case text::ControlRecogniser::Step::Outside: break;
        case text::ControlRecogniser::Step::OutsideAfterEscape:
            pending_.assign(1, ESC);
            pendingSince_ = nowMs;
            break;
    }
    dropping_.reset();  // a control byte cut it short: a key of its own
    return false;
}

void KeyDecoder::settle(bool atEnd, std::vector<KeyEvent>& out) {
    KeyUnits units(encoding_, toCp932_, atEnd, due_, out);
    std::size_t start = 0;
    while (start < pending_.size()) {
        const std::optional<std::size_t> used = units.decode(std::string_view(pending_).substr(start));
        if (!used) break;
        start += *used;
    }
    pending_.erase(0, start);
}

}  // namespace tsubahaki::keys
