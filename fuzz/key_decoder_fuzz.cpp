// Feeds random bytes to the key decoder in random chunks with random time gaps and checks what
// must hold whatever a terminal sends; and feeds it answers cut into pieces at random points,
// random times apart, while they are due, to check that none of their bytes becomes a key.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_decoder.h"
#include "support/known_key_tokens.h"

namespace {

using tsubahaki::keys::KeyDecoder;
using tsubahaki::keys::KeyEvent;
using tsubahaki::keys::LEFT_ALT_PRESSED;
using tsubahaki::keys::LEFT_CTRL_PRESSED;
using tsubahaki::keys::SHIFT_PRESSED;

void require(bool holds, const char* invariant) {
    if (holds) return;
    std::fprintf(stderr, "key decoder invariant broken: %s\n", invariant);
    std::abort();
}

// Never more bytes than the UTF-8 character had, so the event count stays bounded by the input.
std::string fakeCp932(std::string_view utf8) {
    if (utf8.size() == 2) return "?";
    if (utf8.size() == 3) return "\x82\xa0";
    return "";
}

bool isPrintable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

void requireWellFormed(const std::vector<KeyEvent>& events, std::size_t from) {
    constexpr std::uint32_t KNOWN = SHIFT_PRESSED | LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED;
    for (std::size_t i = from; i < events.size(); ++i) {
        require(events[i].keyDown, "every event is a key press");
        require((events[i].controlState & ~KNOWN) == 0, "only Shift, left Ctrl and left Alt are reported");
        require(events[i].virtualKey != 0 || events[i].controlState == 0, "text carries no modifiers");
    }
}

void requireDeadlineAhead(const KeyDecoder& decoder, std::int64_t nowMs) {
    const auto due = decoder.deadline();
    require(!due || *due > nowMs, "held bytes are settled before their deadline passes");
}

// The same bytes one at a time: a printable byte that arrives with nothing held is that key.
void feedByteByByte(KeyDecoder& decoder, const std::vector<std::uint8_t>& bytes, std::int64_t nowMs,
                    std::vector<KeyEvent>& out) {
    decoder.expire(nowMs, out);
    for (std::uint8_t byte : bytes) {
        const bool nothingHeld = decoder.idle();
        const std::size_t before = out.size();
        decoder.feed(std::span(&byte, 1), nowMs, out);
        if (!nothingHeld || !isPrintable(byte)) continue;
        require(out.size() == before + 1, "a printable byte with nothing held is one key");
        require(out.back().character == byte, "a printable byte with nothing held comes out as itself");
        require((out.back().controlState & (LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED)) == 0,
                "a printable byte with nothing held has no Ctrl or Alt");
    }
}

void expireAtDeadline(KeyDecoder& decoder, std::int64_t& nowMs, std::vector<KeyEvent>& out) {
    const auto due = decoder.deadline();
    if (!due) return;
    nowMs = *due;
    decoder.expire(nowMs, out);
    require(!decoder.deadline(), "nothing is held once expire() ran at the deadline");
}

// Arbitrary bytes: whatever arrives, the keys are well formed, nothing stays held past its
// deadline, and how the bytes are split into reads does not matter.
void fuzzArbitraryBytes(FuzzedDataProvider& input) {
    const auto encoding = input.ConsumeBool() ? KeyDecoder::InputEncoding::Cp932 : KeyDecoder::InputEncoding::Utf8;
    KeyDecoder chunked(encoding, fakeCp932);
    KeyDecoder single(encoding, fakeCp932);
    std::vector<KeyEvent> chunkedEvents;
    std::vector<KeyEvent> singleEvents;
    std::int64_t nowMs = 0;
    std::size_t bytesFed = 0;
    while (input.remaining_bytes() > 0) {
        const auto chunkSize = input.ConsumeIntegralInRange<std::size_t>(0, 12);
        nowMs += input.ConsumeIntegralInRange<int>(0, 40);
        if (input.ConsumeIntegralInRange<int>(0, 7) == 0) {
            expireAtDeadline(chunked, nowMs, chunkedEvents);
            single.expire(nowMs, singleEvents);
        }
        const std::vector<std::uint8_t> chunk = input.ConsumeBytes<std::uint8_t>(chunkSize);
        const std::size_t before = chunkedEvents.size();
        chunked.feed(chunk, nowMs, chunkedEvents);
        feedByteByByte(single, chunk, nowMs, singleEvents);
        bytesFed += chunk.size();
        requireWellFormed(chunkedEvents, before);
        requireDeadlineAhead(chunked, nowMs);
        require(chunkedEvents.size() <= bytesFed, "never more keys than bytes");
        require(chunkedEvents == singleEvents, "how bytes are split into reads does not change the keys");
    }
    expireAtDeadline(chunked, nowMs, chunkedEvents);
}

// A run of known keys, read in random pieces with random pauses that never reach the deadline
// of held bytes.
void fuzzKnownKeys(FuzzedDataProvider& input) {
    std::string bytes;
    std::vector<KeyEvent> expected;
    const auto count = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& tokens = tsubahaki::testing::knownKeyTokens();
        const tsubahaki::testing::Token& token = tokens[input.ConsumeIntegralInRange<std::size_t>(0, tokens.size() - 1)];
        bytes += token.bytes;
        expected.insert(expected.end(), token.keys.begin(), token.keys.end());
    }
    KeyDecoder decoder(KeyDecoder::InputEncoding::Utf8, fakeCp932);
    std::vector<KeyEvent> events;
    std::int64_t nowMs = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        const auto size = input.ConsumeIntegralInRange<std::size_t>(1, 8);
        const auto pause = input.ConsumeIntegralInRange<std::int64_t>(0, 1000);
        const auto due = decoder.deadline();
        nowMs = due ? std::min(nowMs + pause, *due - 1) : nowMs + pause;
        decoder.feed(std::string_view(bytes).substr(start, size), nowMs, events);
        start += size;
    }
    require(events == expected, "known keys decode to exactly their events");
    require(!decoder.deadline(), "complete keys leave nothing held");
}

std::string fuzzedNumber(FuzzedDataProvider& input) {
    return std::to_string(input.ConsumeIntegralInRange<int>(0, 100000));
}

// Parameters of a private report: numbers and separators as the fuzzer chooses.
std::string fuzzedParameters(FuzzedDataProvider& input) {
    std::string parameters;
    constexpr std::string_view BYTES = "0123456789;";
    for (const char c : input.ConsumeRandomLengthString(40)) parameters += BYTES[static_cast<std::uint8_t>(c) % 11];
    return parameters;
}

// An answer of a shape terminals send, its contents chosen by the fuzzer: a string control ended
// by ST or BEL, the device attributes, a mode report, a sixel geometry, a cell size, or a cursor
// report (past row 1, which reads like a key once the one due is in).
std::string fuzzedAnswer(FuzzedDataProvider& input) {
    static constexpr std::string_view STRING_STARTS[] = {"\x1b_", "\x1bP", "\x1b]", "\x1b^", "\x1bX"};
    static constexpr std::string_view PRIVATE_FINALS[] = {"c", "$y", "S"};
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: {
            std::string answer(STRING_STARTS[input.ConsumeIntegralInRange<std::size_t>(0, 4)]);
            for (const char c : input.ConsumeRandomLengthString(300)) answer += c < 0x20 ? 'x' : c;
            return answer + (input.ConsumeBool() ? "\x1b\\" : "\x07");
        }
        case 1:
            return "\x1b[?" + fuzzedParameters(input) +
                   std::string(PRIVATE_FINALS[input.ConsumeIntegralInRange<std::size_t>(0, 2)]);
        case 2: return "\x1b[6;" + fuzzedNumber(input) + ";" + fuzzedNumber(input) + "t";
        default:
            return "\x1b[" + std::to_string(input.ConsumeIntegralInRange<int>(2, 9999)) + ";" +
                   std::to_string(input.ConsumeIntegralInRange<int>(1, 9999)) + "R";
    }
}

// Answers due, each cut into pieces with pauses between them, between keys typed: the typed
// keys come out and nothing else, whatever the pauses (up to half a second each).
void fuzzSplitAnswers(FuzzedDataProvider& input) {
    KeyDecoder decoder(KeyDecoder::InputEncoding::Utf8, fakeCp932);
    std::vector<KeyEvent> events;
    std::size_t typed = 0;
    std::int64_t nowMs = 0;
    while (input.remaining_bytes() > 0) {
        const std::string answer = fuzzedAnswer(input);
        decoder.expectAnswerRounds(1);  // a round of questions whose answers are not all in
        for (std::size_t start = 0; start < answer.size();) {
            const auto size = input.ConsumeIntegralInRange<std::size_t>(1, answer.size() - start);
            decoder.feed(std::string_view(answer).substr(start, size), nowMs, events);
            start += size;
            nowMs += input.ConsumeIntegralInRange<std::int64_t>(0, 500);
            if (const auto due = decoder.deadline(); due && *due <= nowMs) decoder.expire(*due, events);
        }
        nowMs += 2000;
        decoder.expire(nowMs, events);
        decoder.feed("w", nowMs, events);
        ++typed;
        require(events.size() == typed, "no answer's byte becomes a key");
        require(events.back().character == 'w', "the key typed after an answer is that key");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: fuzzKnownKeys(input); break;
        case 1: fuzzArbitraryBytes(input); break;
        default: fuzzSplitAnswers(input); break;
    }
    return 0;
}
