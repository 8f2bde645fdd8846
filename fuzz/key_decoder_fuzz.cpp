// Feeds random bytes to the key decoder in random chunks with random time gaps and checks what
// must hold whatever a terminal sends.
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
        const bool nothingHeld = !decoder.deadline();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) {
        fuzzKnownKeys(input);
    } else {
        fuzzArbitraryBytes(input);
    }
    return 0;
}
