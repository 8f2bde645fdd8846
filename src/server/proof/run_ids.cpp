/*
 * Draws random bytes and spells them as base64url text for run ids and tokens; a failed draw gives
 * no text at all.
 */
#include "server/proof/run_ids.h"

#include <array>
#include <vector>

#include "io/random_seed.h"

namespace tsubahaki::server::proof {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::optional<std::string> randomText(std::size_t byteCount, std::string& error) {
    std::vector<std::uint8_t> bytes(byteCount);
    if (!io::randomBytes(bytes, error)) return std::nullopt;
    return base64Url(bytes);
}

}  // namespace

std::string base64Url(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const std::uint8_t byte : bytes) {
        // At most 4 bits wait here before a byte joins them, so spent bits may fall off the top of
        // the word unharmed.
        bits = bits << 8 | byte;
        bitCount += 8;
        while (bitCount >= 6) {
            bitCount -= 6;
            text += ALPHABET[(bits >> bitCount) & 0x3F];
        }
    }
    // Leftover bits are padded with zeros on the right: the byte 0xFF gives "_" for six ones, then
    // 110000, which is 48, "w".
    if (bitCount > 0) text += ALPHABET[(bits << (6 - bitCount)) & 0x3F];
    return text;
}

std::optional<std::string> newRunId(std::string& error) { return randomText(RUN_ID_BYTES, error); }

std::optional<std::string> newRunToken(std::string& error) { return randomText(RUN_TOKEN_BYTES, error); }

}  // namespace tsubahaki::server::proof
