#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "replay/replay_format.h"
#include "support/parsed_replay.h"
#include "support/replay_property.h"

namespace tsubahaki::replay {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A real replay's bytes: a header and a random mix of idle ticks, key presses and key codes.
Bytes randomReplay(std::mt19937& random) {
    Bytes bytes = encodeReplayHeader({"0.1.0", static_cast<std::uint32_t>(random())});
    AnswerEncoder encoder;
    const int answers = std::uniform_int_distribution<int>(0, 400)(random);
    for (int i = 0; i < answers; ++i) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind < 7) encoder.add({Question::KeyPressed, 0});
        else if (kind < 8) encoder.add({Question::KeyPressed, 1});
        else encoder.add({Question::ReadKey, std::uniform_int_distribution<int>(-256, 255)(random)});
    }
    bytes.insert(bytes.end(), encoder.bytes().begin(), encoder.bytes().end());
    return bytes;
}

// Flips, cuts, inserts or overwrites a few bytes, as damage on a disk or in a transfer would.
void damage(Bytes& bytes, std::mt19937& random) {
    const int changes = std::uniform_int_distribution<int>(1, 4)(random);
    for (int i = 0; i < changes && !bytes.empty(); ++i) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
            case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << std::uniform_int_distribution<int>(0, 7)(random)); break;
            case 1: bytes.resize(at); break;
            case 2: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
            default: bytes[at] = static_cast<std::uint8_t>(random()); break;
        }
    }
}

TEST(ReplayRandom, RealReplaysReadBackAndDamagedOnesNeverBreakTheReader) {
    int taken = 0;
    int refused = 0;
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        std::mt19937 random(seed);
        Bytes bytes = randomReplay(random);
        ASSERT_EQ(testing::checkReplayReader(bytes), "") << "seed " << seed;
        ASSERT_TRUE(testing::parsedReplay(bytes).replay) << "seed " << seed;
        damage(bytes, random);
        ASSERT_EQ(testing::checkReplayReader(bytes), "") << "damaged, seed " << seed;
        (testing::parsedReplay(bytes).replay ? taken : refused) += 1;
    }
    EXPECT_GT(taken, 0) << "some damage still leaves a replay";
    EXPECT_GT(refused, 0) << "some damage is found";
}

// A replay of the first format (no end record) is written again in today's, and keeps the rest.
TEST(ReplayRandom, FirstFormatReplaysReadBackInTodaysFormat) {
    constexpr std::size_t FORMAT_BYTE = 8;  // right after the magic "TSUBAREP"
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        Bytes bytes = randomReplay(random);
        bytes[FORMAT_BYTE] = 1;
        const testing::ParsedReplay parsed = testing::parsedReplay(bytes);
        ASSERT_TRUE(parsed.replay) << "seed " << seed << ": " << parsed.error;
        EXPECT_EQ(parsed.replay->header.format, 1) << "seed " << seed;
        ASSERT_EQ(testing::checkReplayReader(bytes), "") << "seed " << seed;
    }
}

TEST(ReplayRandom, ArbitraryBytesNeverBreakTheReader) {
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        std::mt19937 random(seed);
        Bytes bytes(std::uniform_int_distribution<std::size_t>(0, 64)(random));
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        // Half of them start like a replay, so the reader gets past the magic.
        if (seed % 2 == 0) {
            const Bytes header = encodeReplayHeader({"0.1.0", seed});
            bytes.insert(bytes.begin(), header.begin(), header.begin() + std::uniform_int_distribution<std::ptrdiff_t>(8, static_cast<std::ptrdiff_t>(header.size()))(random));
        }
        ASSERT_EQ(testing::checkReplayReader(bytes), "") << "seed " << seed;
    }
}

}  // namespace
}  // namespace tsubahaki::replay
