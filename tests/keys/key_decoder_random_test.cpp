#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "keys/key_decoder.h"
#include "support/key_events_text.h"
#include "support/known_key_tokens.h"

namespace tsubahaki::keys {
namespace {

using Encoding = KeyDecoder::InputEncoding;
using testing::describe;
using testing::key;
using namespace std::string_literals;

std::string fakeCp932(std::string_view utf8) { return utf8.size() == 3 ? "\x82\xa0" : "?"; }

const testing::Token& randomToken(std::mt19937& random) {
    return testing::knownKeyTokens()[std::uniform_int_distribution<std::size_t>(0, testing::knownKeyTokens().size() - 1)(random)];
}

// Feeds bytes in chunks of random size with random pauses of up to maxPauseMs between them.
class ChunkedFeeder {
public:
    // Whether a pause may let held bytes time out, or is cut short of their deadline.
    enum class Pauses { Any, BeforeDeadline };

    ChunkedFeeder(KeyDecoder& decoder, std::mt19937& random) : decoder_(decoder), random_(random) {}

    void feed(const std::string& bytes, int maxPauseMs, Pauses pauses, std::vector<KeyEvent>& out) {
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t size = std::uniform_int_distribution<std::size_t>(1, 8)(random_);
            pause(std::uniform_int_distribution<int>(0, maxPauseMs)(random_), pauses);
            decoder_.feed(std::string_view(bytes).substr(start, size), nowMs_, out);
            start += size;
            if (const auto due = decoder_.deadline()) {
                EXPECT_GT(*due, nowMs_) << "held bytes already due";
            }
        }
    }

    void idle(std::int64_t ms) { nowMs_ += ms; }
    std::int64_t now() const { return nowMs_; }

private:
    void pause(std::int64_t ms, Pauses pauses) {
        const auto due = decoder_.deadline();
        nowMs_ = (due && pauses == Pauses::BeforeDeadline) ? std::min(nowMs_ + ms, *due - 1) : nowMs_ + ms;
    }

    KeyDecoder& decoder_;
    std::mt19937& random_;
    std::int64_t nowMs_ = 0;
};

TEST(KeyDecoderRandom, KeysSurviveAnySplitting) {
    constexpr int PAUSE_MS = 1000;
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        KeyDecoder decoder(Encoding::Utf8, fakeCp932);
        ChunkedFeeder feeder(decoder, random);
        std::string bytes;
        std::vector<KeyEvent> expected;
        const int count = std::uniform_int_distribution<int>(1, 20)(random);
        for (int i = 0; i < count; ++i) {
            const testing::Token& token = randomToken(random);
            bytes += token.bytes;
            expected.insert(expected.end(), token.keys.begin(), token.keys.end());
        }
        std::vector<KeyEvent> out;
        feeder.feed(bytes, PAUSE_MS, ChunkedFeeder::Pauses::BeforeDeadline, out);
        ASSERT_EQ(describe(out), describe(expected));
        ASSERT_EQ(decoder.deadline(), std::nullopt);
    }
}

// Random input rich in what breaks decoders: ESC, '[', 'O', parameter bytes, NUL, DEL, high
// bytes, and pieces of real sequences cut short or run on.
std::string randomGarbage(std::mt19937& random) {
    static const std::string alphabet =
        "\x1b\x1b\x1b[[O;;0159~$^@uAaM<?\x7f\x03\x0d\0\x80\xbf\xc3\xe3\x81\x82\xf0\xf4\xff"s;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 48)(random);
    std::string bytes;
    while (bytes.size() < length) {
        if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
            const std::string& piece = randomToken(random).bytes;
            bytes += piece.substr(0, std::uniform_int_distribution<std::size_t>(0, piece.size())(random));
        } else if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
            bytes += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        } else {
            bytes += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        }
    }
    return bytes;
}

void expectWellFormed(const std::vector<KeyEvent>& events) {
    for (const KeyEvent& e : events) {
        ASSERT_TRUE(e.keyDown);
        if (e.virtualKey == vk::NONE) {
            ASSERT_EQ(e.controlState, 0u) << "text carries no modifiers";
        }
        ASSERT_EQ(e.controlState & ~(SHIFT_PRESSED | LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED), 0u);
    }
}

TEST(KeyDecoderRandom, GarbageNeverLeaksOrSticks) {
    constexpr int PAUSE_MS = 40;
    for (std::uint32_t seed = 1; seed <= 20000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        KeyDecoder decoder(seed % 2 == 0 ? Encoding::Utf8 : Encoding::Cp932, fakeCp932);
        ChunkedFeeder feeder(decoder, random);
        const std::string garbage = randomGarbage(random);
        std::vector<KeyEvent> out;
        feeder.feed(garbage, PAUSE_MS, ChunkedFeeder::Pauses::Any, out);
        expectWellFormed(out);
        // One byte yields at most one key, and one character at most as many bytes as it had.
        ASSERT_LE(out.size(), garbage.size());
        if (const auto due = decoder.deadline()) {
            decoder.expire(*due, out);
            feeder.idle(*due - feeder.now());
        }
        ASSERT_EQ(decoder.deadline(), std::nullopt);
        // Whatever came before, decoding starts clean.
        out.clear();
        feeder.feed("\x1b[1;5Cw", PAUSE_MS, ChunkedFeeder::Pauses::BeforeDeadline, out);
        ASSERT_EQ(describe(out), describe({key(vk::RIGHT, 0, LEFT_CTRL_PRESSED), key('W', 'w')}));
    }
}

TEST(KeyDecoderRandom, PrintableByteWithNothingHeldIsItself) {
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        KeyDecoder decoder(Encoding::Utf8, fakeCp932);
        const std::string garbage = randomGarbage(random);
        std::int64_t now = 0;
        for (char byte : garbage) {
            const bool nothingHeld = decoder.idle();
            std::vector<KeyEvent> out;
            now += std::uniform_int_distribution<int>(0, 40)(random);
            decoder.feed(std::string_view(&byte, 1), now, out);
            const auto value = static_cast<std::uint8_t>(byte);
            if (!nothingHeld || value < 0x20 || value > 0x7E) continue;
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].character, value);
            EXPECT_EQ(out[0].controlState & (LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED), 0u);
        }
    }
}

}  // namespace
}  // namespace tsubahaki::keys
