/*
 * Computes SHA-256 over input that may come in pieces, and spells digests in hex. add() collects
 * bytes in a 64-byte block and compressBlock() folds each full block into the eight-word state.
 * finish() pads the last block, appends the length and reads the digest out of the state. Since
 * finish() writes its padding into the same block and state, a further message needs a new object.
 */
#include "server/proof/sha256.h"

#include <bit>

namespace tsubahaki::server::proof {
namespace {

constexpr std::array<std::uint32_t, 64> ROUND_CONSTANTS = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::array<std::uint32_t, 8> INITIAL_STATE = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

std::uint32_t bigEndianWord(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The message schedule of one block.
std::array<std::uint32_t, 64> schedule(const std::array<std::uint8_t, 64>& block) {
    std::array<std::uint32_t, 64> w{};
    for (std::size_t t = 0; t < 16; ++t) w[t] = bigEndianWord(&block[4 * t]);
    // Each later word mixes four earlier ones, so the first 16, taken straight from the block,
    // must be in place. The sums here and in the rounds wrap modulo 2^32, as the algorithm
    // requires.
    for (std::size_t t = 16; t < 64; ++t) {
        const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    return w;
}

}  // namespace

Sha256::Sha256() : state_(INITIAL_STATE) {}

void Sha256::compressBlock() {
    const std::array<std::uint32_t, 64> w = schedule(block_);
    auto [a, b, c, d, e, f, g, h] = state_;
    for (std::size_t t = 0; t < 64; ++t) {
        const std::uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                                 ROUND_CONSTANTS[t] + w[t];
        const std::uint32_t t2 =
            (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The variables move down one place from h to a; in another order a value would be
        // overwritten before it is passed on. Both t1 and t2 are taken before the move because
        // they need the old values.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> worked = {a, b, c, d, e, f, g, h};
    // The rounds' result is added to the state rather than replacing it, which chains each block
    // to those before it.
    for (std::size_t i = 0; i < state_.size(); ++i) state_[i] += worked[i];
    blockUsed_ = 0;
}

void Sha256::add(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        block_[blockUsed_++] = byte;
        // A full block is compressed at once, so blockUsed_ is below 64 between calls and finish()
        // has room for its first padding byte.
        if (blockUsed_ == block_.size()) compressBlock();
    }
    bitCount_ += std::uint64_t{bytes.size()} * 8;
}

void Sha256::add(std::string_view text) {
    add(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::array<std::uint8_t, 32> Sha256::finish() {
    // The padding goes straight into block_, not through add(), so the length covers the message
    // alone.
    const std::uint64_t bits = bitCount_;
    // The padding: a one bit, zeros up to 8 bytes short of a block's end, then the length.
    block_[blockUsed_++] = 0x80;
    // The length needs the last 8 bytes. A 55-byte message fills 56 with its one bit and still
    // fits; a 56-byte one reaches 57, so this block is closed with zeros and the length goes into
    // another, which compressBlock() starts at position 0.
    if (blockUsed_ > 56) {
        std::fill(block_.begin() + static_cast<std::ptrdiff_t>(blockUsed_), block_.end(), 0);
        compressBlock();
    }
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(blockUsed_), block_.begin() + 56, 0);
    for (std::size_t i = 0; i < 8; ++i) block_[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    compressBlock();
    std::array<std::uint8_t, 32> digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // Takes the most significant byte of each word first: byte 5 is state_[1] shifted right by
        // 16.
        digest[i] = static_cast<std::uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0F];
    }
    return text;
}

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hex(hash.finish());
}

std::string sha256Hex(std::string_view text) {
    Sha256 hash;
    hash.add(text);
    return hex(hash.finish());
}

}  // namespace tsubahaki::server::proof
