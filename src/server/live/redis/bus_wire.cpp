/*
 * Packs events and answers into bytes and reads them back, numbers lowest byte first. A message is
 * a kind letter, then the origin and the run's id, each behind a length byte, then what the kind
 * needs; an answers message runs to its end without a count. Reader stays failed after its first
 * short read and gives zeros from then on, so a decoder can read several fields and test ok once.
 * Encoder and decoder must change together, in order and width.
 */
#include "server/live/redis/bus_wire.h"

#include <cstring>

namespace tsubahaki::server::live::redis {

namespace {

constexpr int READ_KEY_BIT = 0x8000;
constexpr int VALUE_BIAS = 256;  // a read key's code is -256..255
constexpr char STARTED = 'S', ANSWERS = 'A', ENDED = 'E';
constexpr std::size_t MOST_NAME = 64;

class Writer {
public:
    void byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    // The order is the same on any machine: 0x8141 in two bytes goes out as 41, then 81.
    void number(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // The length has one byte, so text may be 255 bytes at most; decodeEvent takes no name over
    // MOST_NAME.
    void name(const std::string& text) {
        byte(static_cast<std::uint8_t>(text.size()));
        bytes_ += text;
    }
    void raw(const std::string& text) { bytes_ += text; }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads what Writer wrote; every read past the end fails the whole message.
class Reader {
public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    bool ok() const { return ok_; }
    std::string_view rest() const { return rest_; }
    std::uint8_t byte() { return static_cast<std::uint8_t>(number(1)); }
    std::uint64_t number(int size) {
        if (rest_.size() < static_cast<std::size_t>(size)) return fail();
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) value |= std::uint64_t{static_cast<std::uint8_t>(rest_[i])} << (8 * i);
        rest_.remove_prefix(size);
        return value;
    }
    std::string name() {
        const std::size_t size = byte();
        if (!ok_ || rest_.size() < size) return fail(), "";
        std::string text(rest_.substr(0, size));
        rest_.remove_prefix(size);
        return text;
    }

private:
    // Emptying rest_ makes the later reads fail as well, and ends a loop that runs until nothing
    // is left.
    std::uint64_t fail() {
        ok_ = false;
        rest_ = {};
        return 0;
    }
    std::string_view rest_;
    bool ok_ = true;
};

// The low ten bits hold the value plus 256: 0x8141 is a read key of 0x141 - 256 = 65. Ten bits
// reach past 255, hence the upper check, and a stray bit between them and READ_KEY_BIT is refused.
// Without that bit only 256 and 257 pass, a key-pressed answer of 0 or 1.
std::optional<replay::Answer> decodeAnswer(int code) {
    const int value = (code & 0x3FF) - VALUE_BIAS;
    if ((code & READ_KEY_BIT) != 0) {
        if ((code & ~(READ_KEY_BIT | 0x3FF)) != 0 || value > 255) return std::nullopt;
        return replay::Answer{replay::Question::ReadKey, value};
    }
    if (code != VALUE_BIAS && code != VALUE_BIAS + 1) return std::nullopt;
    return replay::Answer{replay::Question::KeyPressed, value};
}

void writeStart(Writer& out, const RunInfo& run) {
    out.number(run.seed, 4);
    // Two flags share the byte, daily in bit 0 and listed in bit 1, so a run that is both gives 3.
    out.byte(static_cast<std::uint8_t>((run.daily ? 1 : 0) | (run.listed ? 2 : 0)));
    out.number(static_cast<std::uint64_t>(run.startedAtMs), 8);
}

void readStart(Reader& in, RunInfo& run) {
    run.seed = static_cast<std::uint32_t>(in.number(4));
    const auto flags = in.byte();
    run.daily = (flags & 1) != 0;
    run.listed = (flags & 2) != 0;
    run.startedAtMs = static_cast<std::int64_t>(in.number(8));
}

}  // namespace

std::string encodeAnswers(std::span<const replay::Answer> answers) {
    Writer out;
    for (const auto& answer : answers) {
        const auto kept = replay::recordable(answer);
        const int readKey = kept.question == replay::Question::ReadKey ? READ_KEY_BIT : 0;
        // The bias makes the value non-negative before the kind's bit joins it: -256 becomes 0 and
        // 255 becomes 511, both clear of READ_KEY_BIT.
        out.number(static_cast<std::uint64_t>(readKey | (kept.value + VALUE_BIAS)), 2);
    }
    return out.take();
}

std::optional<std::vector<replay::Answer>> decodeAnswers(std::string_view bytes) {
    // With the width checked first, number(2) cannot run short in the loop. No bytes at all give
    // an empty list, not a failure.
    if (bytes.size() % ANSWER_WIDTH != 0) return std::nullopt;
    Reader in(bytes);
    std::vector<replay::Answer> answers;
    answers.reserve(bytes.size() / ANSWER_WIDTH);
    while (!in.rest().empty()) {
        const auto answer = decodeAnswer(static_cast<int>(in.number(2)));
        if (!answer) return std::nullopt;
        answers.push_back(*answer);
    }
    return answers;
}

std::string encodeEvent(const WireEvent& wire) {
    Writer out;
    const BusEvent& event = wire.event;
    out.byte(event.kind == BusEvent::Kind::Started ? STARTED : event.kind == BusEvent::Kind::Answers ? ANSWERS : ENDED);
    out.name(wire.origin);
    out.name(event.run.id);
    if (event.kind == BusEvent::Kind::Started) writeStart(out, event.run);
    if (event.kind == BusEvent::Kind::Answers) {
        out.number(wire.offset, 4);
        out.raw(encodeAnswers(event.answers));
    }
    if (event.kind == BusEvent::Kind::Ended) {
        out.number(wire.offset, 4);
        out.byte(event.end.outcome == Outcome::Finished ? 1 : 0);
        // A negative pay travels as its 32-bit pattern: -5 goes out as 0xFFFFFFFB, and the casts
        // in decodeEvent make it -5 again.
        out.number(static_cast<std::uint32_t>(event.end.pay), 4);
    }
    return out.take();
}

std::optional<WireEvent> decodeEvent(std::string_view bytes) {
    Reader in(bytes);
    WireEvent wire;
    const char kind = static_cast<char>(in.byte());
    wire.origin = in.name();
    wire.event.run.id = in.name();
    // Checked before the kind is looked at, as every kind has both names. The id goes on into key
    // names, so its characters are checked too; the origin need only be there and not be too long.
    if (!in.ok() || wire.origin.empty() || wire.origin.size() > MOST_NAME || !plausibleRunId(wire.event.run.id))
        return std::nullopt;
    if (kind == STARTED) {
        wire.event.kind = BusEvent::Kind::Started;
        readStart(in, wire.event.run);
    } else if (kind == ANSWERS) {
        wire.event.kind = BusEvent::Kind::Answers;
        wire.offset = static_cast<std::uint32_t>(in.number(4));
        auto answers = decodeAnswers(in.rest());
        if (!answers) return std::nullopt;
        wire.event.answers = std::move(*answers);
        // decodeAnswers read a view of the rest without consuming it, so the check for leftover
        // bytes at the end would refuse any answers here. Testing ok still catches a message cut
        // off within its offset, whose empty rest decodes to no answers.
        return in.ok() ? std::optional(std::move(wire)) : std::nullopt;
    } else if (kind == ENDED) {
        wire.event.kind = BusEvent::Kind::Ended;
        wire.offset = static_cast<std::uint32_t>(in.number(4));
        const auto outcome = in.byte();
        wire.event.end = {outcome == 1 ? Outcome::Finished : Outcome::Abandoned,
                          static_cast<std::int32_t>(static_cast<std::uint32_t>(in.number(4)))};
    } else {
        return std::nullopt;
    }
    // A message too long for its kind is refused like one too short.
    if (!in.ok() || !in.rest().empty()) return std::nullopt;
    return wire;
}

// The ranges are spelled out in ASCII, as isalnum would depend on the locale.
bool plausibleRunId(std::string_view id) {
    if (id.empty() || id.size() > MOST_NAME) return false;
    for (const char c : id) {
        const bool safe =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!safe) return false;
    }
    return true;
}

}  // namespace tsubahaki::server::live::redis
